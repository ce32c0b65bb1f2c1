// An NC program as the editor holds it, through every tool that reads a whole
// program: the backplot interpreter (arcs and every canned cycle, in the
// plane and mode the first byte picks), the cycle-time estimate, renumbering
// and removing block numbers, Modify Values, Rotate and the program
// properties.
//
// Input: an options byte (bit 0 lathe, bit 1 block skip, bits 2-3 the plot
// plane, bits 4-7 the renumber digits), then the program's bytes, each one
// character (Latin-1). Any crash, hang or sanitizer report is a fault, and
// so is a broken promise checked below.
#include "editor/backplot/backplot_interpreter.h"
#include "editor/backplot/plot_view_state.h"
#include "editor/tools/block_numbers.h"
#include "editor/tools/cycle_time_estimate.h"
#include "editor/tools/line_range_rewrite.h"
#include "editor/tools/modify_values.h"
#include "editor/tools/program_properties.h"
#include "editor/tools/rotate_axes.h"
#include "nc/text_edit_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace ovra;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Low enough that a program of cycles inside cycles stays within a few
// milliseconds; the caps themselves are what the input then reaches.
constexpr BackplotLimits kLimits{20'000, 20'000};
// Small line blocks: a block reserves its whole size up front, which would
// cost more than the tools' work on a short program.
constexpr LineStoreLimits kBlocks{64, 1024};

void Plot(const TextEditDocument& document, std::uint8_t options)
{
    PlotViewState view;
    view.ViewMode = 1;
    view.PlaneView = (options >> 2) & 3;
    view.LatheMode = options & 1;
    view.BlockSkip = options & 2;
    BackplotInterpreter interpreter(document, view, kLimits);
    interpreter.SetPalette(SeriesPalette{0xFF0000FF, {0xFF00FF00, 0xFFFF0000}});
    Require(interpreter.RebuildPath());
    (void)interpreter.DetectLatheView();
    (void)interpreter.FindBlock(10);
}

void Rewrite(const TextEditDocument& document, std::uint8_t options)
{
    const bool block_skip = options & 2;
    const RewriteRange whole = WholeProgramRange(document);

    ModifyValuesTable modify;
    modify.Set(u'X', ModifyValuesRow{ModifyOperation::Multiply, 2.0, 3});
    modify.Set(u'F', ModifyValuesRow{ModifyOperation::Divide, 3.0, 0});
    modify.Set(u'Z', ModifyValuesRow{ModifyOperation::Subtract, 25.4, 5});
    (void)ModifyValues(document, whole, modify, block_skip);

    RotateTable rotate;
    rotate.Set(u'X', u'Y');
    rotate.Set(u'Y', u'X');
    rotate.Set(u'I', u'J');
    (void)RotateAxes(document, whole, rotate, block_skip);

    RenumberSettings renumber;
    renumber.m_Digits = 1 + (options >> 4);
    renumber.m_Start = 2147483000;
    renumber.m_Increment = 100;
    renumber.m_RenumberO = options & 4;
    renumber.m_MinimizeNumbers = options & 8;
    const RenumberResult renumbered = RenumberProgram(document, renumber);
    Require(renumbered.warning == RenumberWarning::None || renumbered.warningLine < document.LineCount() + 1);
    (void)RemoveBlockNumbers(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    std::u16string text;
    text.reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        text.push_back(static_cast<char16_t>(data[i]));
    TextEditDocument document(kBlocks);
    document.InsertText(text, false);

    Plot(document, options);

    CycleTimeSettings timing;
    timing.lathe = options & 1;
    timing.tool_change_seconds = 5;
    (void)FormatCycleTime(EstimateCycleTime(document, options & 2, timing));

    const ProgramProperties properties = ReadProgramProperties(document, options & 2);
    (void)PropertyRows(properties);
    (void)ToolRows(properties);

    Rewrite(document, options);
    return 0;
}
