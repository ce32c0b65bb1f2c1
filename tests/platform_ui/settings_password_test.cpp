/*
 * Covers the shared slot that holds the settings password check. CheckSettingsPassword asks
 * whatever check is installed at that moment and refuses if there is none, while the scoped form
 * puts the previous one back when it ends.
 */
#include "platform/ui/settings_password.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra {
namespace {

TEST(SettingsPasswordGuard, RefusesWithoutAnInstalledCheck)
{
    // Installing returns the previous check, which the last line puts back for later tests.
    const SettingsPasswordCheck none = InstallSettingsPasswordCheck({});
    EXPECT_FALSE(CheckSettingsPassword());
    EXPECT_FALSE(CheckSettingsPassword(3));
    InstallSettingsPasswordCheck(none);
}

TEST(SettingsPasswordGuard, AsksTheInstalledCheckWithTheKindAndScopesNest)
{
    std::vector<int> kinds;
    {
        ScopedSettingsPasswordCheck allow([&](int kind) {
            kinds.push_back(kind);
            return true;
        });
        EXPECT_TRUE(CheckSettingsPassword());
        {
            ScopedSettingsPasswordCheck refuse([&](int kind) {
                // The minus sign marks calls that reached the inner check. The expected 0, -2, 5
                // shows the default kind 0, then the inner scope, then the outer one again.
                kinds.push_back(-kind);
                return false;
            });
            EXPECT_FALSE(CheckSettingsPassword(2));
        }
        EXPECT_TRUE(CheckSettingsPassword(5));
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, -2, 5}));
    EXPECT_FALSE(CheckSettingsPassword());
}

TEST(SettingsPasswordGuard, ACheckThatEndsItsOwnScopeStillAnswers)
{
    // A modal dialog inside the check may run code that replaces the check.
    std::unique_ptr<ScopedSettingsPasswordCheck> scoped;
    scoped = std::make_unique<ScopedSettingsPasswordCheck>([&](int) {
        // This destroys the scope while its own function is running, yet the call must still
        // return true.
        scoped.reset();
        return true;
    });
    EXPECT_TRUE(CheckSettingsPassword());
    EXPECT_EQ(scoped, nullptr);
    EXPECT_FALSE(CheckSettingsPassword());
}

}  // namespace
}  // namespace ovra
