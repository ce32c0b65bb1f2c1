/*
 * Starts the station through its application object, checks that the main frame comes up titled,
 * visible and with an MDI area, and that closing it is accepted and hides it again.
 */
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "tests/shell/startup/station_start.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace ovra {
namespace {

class MainFrame : public test::StationStart {};

TEST_F(MainFrame, StartsOffscreenWithTheTitleAndCloses)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle().toStdString(), "OvraDNC LT");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->MdiArea(), nullptr);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace ovra
