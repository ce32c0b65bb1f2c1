#include "platform/ui/ip_address_control.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace ovra {
namespace {

// Generous: a loaded machine brings a window up slowly (Qt's own default is 5 s).
constexpr int kActiveWait = static_cast<int>(std::chrono::milliseconds(test::kEventWait).count());

class IpAddress : public test::UiTest {};

TEST_F(IpAddress, TheFirstOctetIsTheHighByteAndABlankControlReadsZero)
{
    IpAddressControl control;
    EXPECT_TRUE(control.IsBlank());
    EXPECT_EQ(control.Address(), 0u);
    EXPECT_EQ(control.Text(), QString());
    for (std::uint32_t address : {0x0A010203u, 0xFFFFFFFFu, 0x00000000u, 0xC0A80064u}) {
        control.SetAddress(address);
        EXPECT_EQ(control.Address(), address);
        EXPECT_FALSE(control.IsBlank());
    }
    control.SetAddress(0x0A010203u);
    EXPECT_EQ(control.Text(), QStringLiteral("10.1.2.3"));
    control.ClearAddress();
    EXPECT_EQ(control.Address(), 0u);
}

TEST_F(IpAddress, TextReadsFieldByFieldBlankingWhatIsNotANumber)
{
    struct Case {
        QString text;
        std::uint32_t address;
        bool blank;
    };
    IpAddressControl control;
    for (const Case& c : {Case{"192.168.1.20", 0xC0A80114u, false}, Case{"10.1", 0x0A010000u, false},
                          Case{"300.1.2.999", 0xFF0102FFu, false}, Case{"a.b.c.d", 0u, true},
                          Case{"", 0u, true}, Case{"1.-2.3.4", 0x01000304u, false}}) {
        control.SetText(c.text);
        EXPECT_EQ(control.Address(), c.address) << c.text.toStdString();
        EXPECT_EQ(control.IsBlank(), c.blank) << c.text.toStdString();
    }
}

TEST_F(IpAddress, TypedOctetsMoveOnAndValuesOver255BecomeTheLimitWithABeep)
{
    test::ScriptedMessageBoxes boxes;
    IpAddressControl control;
    control.show();
    QApplication::setActiveWindow(&control);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control, kActiveWait));
    auto fields = control.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 5) << "four octets and the hidden text form";
    fields[0]->setFocus();
    // Three digits move on by themselves; a dot ends a shorter field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("192"));
    EXPECT_EQ(QApplication::focusWidget(), fields[1]);
    // The keys go to whichever field has the focus, as typing does.
    for (QChar key : QStringLiteral("168.1.20")) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
    EXPECT_EQ(control.Address(), 0xC0A80114u);
    EXPECT_EQ(boxes.Beeps(), 0);

    control.ClearAddress();
    fields[1]->setFocus();
    QTest::keyClicks(fields[1], QStringLiteral("300"));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("255"));
    EXPECT_EQ(control.Address(), 0x00FF0000u);
    EXPECT_EQ(boxes.Beeps(), 1);
    // Letters are refused.
    QTest::keyClicks(fields[3], QStringLiteral("x7"));
    EXPECT_EQ(fields[3]->text(), QStringLiteral("7"));
}

// The keys a user types, each to the field that has the focus: '\b' is
// Backspace, '^' selects all of the focused field (as Ctrl+A does).
void TypeKeys(const QString& keys)
{
    for (QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (key == QLatin1Char('\b'))
            QTest::keyClick(focus, Qt::Key_Backspace);
        else if (key == QLatin1Char('^'))
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(focus, key.toLatin1());
    }
}

TEST_F(IpAddress, KeystrokesStoreTheAddressTheUserTyped)
{
    struct Case {
        const char* start;  // what the control shows when the first field is clicked
        QString keys;
        std::uint32_t address;
    };
    const Case cases[] = {
        // The dialog shows 0.0.0.0: the '.' after three digits that moved
        // on by themselves must not skip the next field.
        {"0.0.0.0", QStringLiteral("^192.168.1.20"), 0xC0A80114u},
        {"", QStringLiteral("192.168.1.20"), 0xC0A80114u},
        {"0.0.0.0", QStringLiteral("^1.2.3.4"), 0x01020304u},
        {"0.0.0.0", QStringLiteral("^255.255.255.255"), 0xFFFFFFFFu},
        // Three digits move on alone; so does a dot after fewer.
        {"", QStringLiteral("19216811.20"), 0xC0A80B14u},
        // A dot in an empty field does nothing.
        {"", QStringLiteral("10..0.5"), 0x0A000500u},
        {"", QStringLiteral(".10"), 0x0A000000u},
        // Backspace in an empty field goes back to the end of the one before.
        {"", QStringLiteral("192.168\b\b\b\b\b\b9.5"), 0xC7050000u},
        // A dot typed after a key of the next field moves on again.
        {"", QStringLiteral("1234.5"), 0x7B040500u},
    };
    for (const Case& c : cases) {
        IpAddressControl control;
        control.SetText(QString::fromLatin1(c.start));
        control.show();
        QApplication::setActiveWindow(&control);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&control, kActiveWait));
        control.findChildren<QLineEdit*>()[0]->setFocus();
        TypeKeys(c.keys);
        EXPECT_EQ(control.Address(), c.address) << c.start << " + " << c.keys.toStdString();
    }
}

TEST_F(IpAddress, PastingADottedAddressIntoAnyFieldFillsAllFour)
{
    for (int field = 0; field < 4; ++field) {
        IpAddressControl control;
        control.SetText(QStringLiteral("1.2.3.4"));
        control.show();
        QApplication::setActiveWindow(&control);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&control, kActiveWait));
        int edits = 0;
        QObject::connect(&control, &IpAddressControl::AddressEdited, [&] { ++edits; });
        QLineEdit* target = control.findChildren<QLineEdit*>()[field];
        target->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral(" 10.0.0.5\n"));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(control.Address(), 0x0A000005u) << "field " << field;
        EXPECT_GT(edits, 0);
    }
    // Digits alone are typed into the field as they stand.
    IpAddressControl control;
    QLineEdit* first = control.findChildren<QLineEdit*>()[0];
    QGuiApplication::clipboard()->setText(QStringLiteral("17"));
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(control.Address(), 0x11000000u);
}

TEST_F(IpAddress, TheTextFormHoldsIpv6AndTheFieldsComeBackWithAnIpv4Address)
{
    IpAddressControl control;
    int edits = 0;
    QObject::connect(&control, &IpAddressControl::AddressEdited, [&] { ++edits; });
    control.SetAddressText(QStringLiteral(" fd00::12 "));
    EXPECT_TRUE(control.IsTextForm());
    EXPECT_EQ(control.AddressText(), QStringLiteral("fd00::12"));
    EXPECT_EQ(control.Address(), 0u) << "the 32-bit form has no IPv6 address";
    EXPECT_FALSE(control.IsBlank());
    control.SetAddressText(QStringLiteral("10.1.2.3"));
    EXPECT_FALSE(control.IsTextForm());
    EXPECT_EQ(control.Address(), 0x0A010203u);
    control.SetAddressText(QStringLiteral("::1"));
    control.SetAddress(0xC0A80001u);
    EXPECT_FALSE(control.IsTextForm());
    EXPECT_EQ(control.AddressText(), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(edits, 0) << "nothing was typed";

    // Typing ':' or a hexadecimal letter into the fields switches to the text form.
    control.ClearAddress();
    auto fields = control.findChildren<QLineEdit*>();
    QTest::keyClicks(fields[0], QStringLiteral("20"));
    QTest::keyClick(fields[0], ':');
    ASSERT_TRUE(control.IsTextForm());
    QTest::keyClicks(fields[4], QStringLiteral(":5"));
    EXPECT_EQ(control.AddressText(), QStringLiteral("20::5"));
    EXPECT_GT(edits, 0);
}

}  // namespace
}  // namespace ovra
