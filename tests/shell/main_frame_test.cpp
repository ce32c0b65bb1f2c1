#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(MainFrame, StartsOffscreenWithTheTitleAndCloses)
{
    int argc = 1;
    char name[] = "ovradnclt";
    char* argv[] = {name, nullptr};
    COVRADNCApp app(argc, argv);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle().toStdString(), "OvraDNC LT");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->MdiArea(), nullptr);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace ovra
