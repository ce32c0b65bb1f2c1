#pragma once

#include "editor/calculators/live/live_solver.h"

namespace ovra {

// The nine live formula calculators (templates 217 to 225). Each shows its
// formula with labelled fields; the inputs start at the defaults below and
// the result follows every change.

// "RPM": 3.82 x cutting speed (1885, 0) / diameter (1886, 1) into 1884.
class CSolverRPM final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverRPM();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

// "Tap Drill Size": outside diameter (1888, 0) - 1 / threads per inch
// (1889, 10) into 1887.
class CSolverTapDrillSize final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverTapDrillSize();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

// "Taper Inches Per Foot": (large end 1891, 0 - small end 1892, 0) x 12 /
// length 1893, 1 into 1890.
class CSolverTaper final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverTaper();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

// "Mill Feed": cutting speed (1885, 0) / diameter (1886, 1) x 3.82 x chip
// load (1894, 0) x teeth (1895, 0) into 1896.
class CSolverMillFeed final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverMillFeed();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

// "Square Diagonal": side (1898, 1) x 1.4142 into 1897, on the sketch of a
// square.
class CSolverSquare final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverSquare();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
    void paintEvent(QPaintEvent* event) override;
};

// "Find Distance Across Hexagon": across the flats (1898, 1) x 1.1547 into
// 1897, on the sketch of a hexagon.
class CSolverHexagon final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverHexagon();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
    void paintEvent(QPaintEvent* event) override;
};

// "Convert Inches to Millimeters": inches (1900, 1) / 0.03937 into 1899.
class CSolverInches2MM final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverInches2MM();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

// "Convert Millimeters to Inches": millimetres (1899, 10) x 0.03937 into 1900.
class CSolverMM2Inches final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverMM2Inches();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

// "Convert D.M.S. to Degrees": degrees (1901, 90), minutes (1902, 0) and
// seconds (1903, 0) into 1904.
class CSolverHMS2Degrees final : public CLiveSolver {
    Q_OBJECT
public:
    CSolverHMS2Degrees();

protected:
    void CreateControls() override;
    double Evaluate(std::span<const double> in) const override;
};

}  // namespace ovra
