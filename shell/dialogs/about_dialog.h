#pragma once

#include <QDialog>

namespace ovra {

struct ProgramVersion;

// The Help menu's version box: caption "About OvraDNC LT", the program icon,
// line 1421 "OvraDNC LT v" with the version text, a notice, the contact line
// 1422 in the group "Representative", and OK 1.
class CAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 136;
    static constexpr int kIconControl = 105;
    static constexpr int kVersionLine = 1421;
    static constexpr int kContactLine = 1422;

    // The version of the running build (ReadProgramVersion).
    explicit CAbout(QWidget* parent = nullptr);
    // Another version: tests of the line.
    CAbout(const ProgramVersion& version, QWidget* parent);

private:
    void OnInitDialog(const ProgramVersion& version);
};

// The version line: "OvraDNC LT v" and FormatVersionText(version).
QString AboutVersionLine(const ProgramVersion& version);

}  // namespace ovra
