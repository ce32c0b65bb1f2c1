#include "editor/backplot/backplot_interpreter.h"

#include "editor/backplot/arc_move.h"
#include "editor/backplot/path_motion.h"
#include "nc/text_edit_document.h"

#include <algorithm>
#include <utility>

namespace ovra {

namespace {

// A token list that once held a huge line is not kept for the next rebuild.
constexpr std::size_t kKeptTokenCapacity = 4096;

std::int32_t ExchangeArcDirection(std::int32_t code)
{
    if (code == 2)
        return 3;
    if (code == 3)
        return 2;
    return code;
}

}  // namespace

BackplotInterpreter::BackplotInterpreter(const TextEditDocument& document, PlotViewState& view,
                                         BackplotLimits limits)
    : m_Document(document), m_View(view), m_Limits(limits), m_Path(PathCollector::Storage::Keep, limits.maxSlots)
{
    ResetPath();
}

void BackplotInterpreter::ResetPath()
{
    Reset(false);
}

void BackplotInterpreter::Reset(bool keepStorage)
{
    m_Path.Clear(keepStorage);
    m_Order.clear();
    m_Tools.clear();
    m_CurrentTool = NoToolSeries;
    RegisterTool(NoToolSeries);
    m_CurrentToolInfo = &m_Tools[NoToolSeries];
    m_ModalCodes.Clear();
    // The block index is built when a cycle first looks a block up: the
    // document cannot change during a rebuild, and most programs never ask.
    m_BlockIndex.clear();
    m_BlockIndexStale = true;
}

void BackplotInterpreter::RegisterTool(SeriesKey key)
{
    if (m_Tools.try_emplace(key).second)
        m_Order.push_back(key);
}

std::uint64_t BackplotInterpreter::LastLineIndex() const
{
    return std::max<std::uint64_t>(m_Document.LineCount(), 1) - 1;
}

void BackplotInterpreter::BuildBlockNumberIndex()
{
    m_BlockIndex.clear();
    const std::uint64_t last = LastLineIndex();
    for (std::uint64_t i = 0; i <= last; ++i) {
        const TextLine line = m_Document.GetLine(i);
        // Most lines of a program either have no N at all or start with
        // their block number; only the others need the whole tokenizer.
        const std::u16string_view text = line.text.View(m_LineScratch);
        if (text.find(u'N') == std::u16string_view::npos)
            continue;
        const std::size_t start = text.find_first_not_of(u" \t\n\v\f\r");   // the white space the tokenizer skips
        if (start != std::u16string_view::npos && text[start] == u'N') {
            const NcTokenW word = ScanNcWordW(text.substr(start));
            if (!word.inner.empty()) {
                m_BlockIndex[ParseTokenSignedInt(word).value_or(0)] = i;
                continue;
            }
        }
        line.Tokenize(m_Tokens, m_View.BlockSkip, m_TokenScratch);
        const auto word = std::find_if(m_Tokens.begin(), m_Tokens.end(),
                                       [](const NcTokenW& token) { return token.kind == 'N'; });
        if (word != m_Tokens.end())
            m_BlockIndex[ParseTokenSignedInt(*word).value_or(0)] = i;
    }
    m_BlockIndexStale = false;
}

std::optional<std::uint64_t> BackplotInterpreter::FindBlock(std::int64_t number)
{
    if (m_BlockIndexStale)
        BuildBlockNumberIndex();
    const auto found = m_BlockIndex.find(number);
    if (found == m_BlockIndex.end())
        return std::nullopt;
    return found->second;
}

bool BackplotInterpreter::RebuildPath()
{
    if (m_Rebuilding)
        return false;
    m_Rebuilding = true;
    m_Cycles.ZeroForRebuild();
    BlockState state;
    Reset(true);   // the same as ResetPath, refilling the path's storage
    m_NestedLines = 0;
    m_NestedBudgetSpent = false;
    InterpretProgram(state, m_Path, 0, std::numeric_limits<std::uint64_t>::max());
    m_Path.ReleaseUnusedStorage();
    AssignColours();
    if (m_Tokens.capacity() > kKeptTokenCapacity)
        std::vector<NcTokenW>().swap(m_Tokens);
    m_Rebuilding = false;
    return true;
}

void BackplotInterpreter::AssignColours()
{
    m_Tools[RapidSeries].Colour = m_Palette.Rapid;
    m_Tools[MirrorSeries].Colour = MirrorSeriesColour;
    // The first real tool takes the first colour when nothing was cut before
    // the first T word.
    std::size_t shift = 0;
    for (std::size_t i = 0; i < m_Order.size(); ++i) {
        const SeriesKey key = m_Order[i];
        ToolInfo& tool = m_Tools[key];
        if (i - shift < m_Palette.Tools.size())
            tool.Colour = m_Palette.Tools[i - shift];
        if (key == NoToolSeries && !tool.HasCoordinates)
            shift = 1;
    }
}

bool BackplotInterpreter::DetectLatheView()
{
    const bool lathe = std::any_of(m_Tools.begin(), m_Tools.end(),
                                   [](const auto& entry) { return entry.second.FourDigitNumber; });
    if (!lathe || m_View.ViewMode != 1 || m_View.PlaneView == 0)
        return false;
    m_Bounds.Clear();
    m_View.PlaneView = 0;
    RebuildPath();
    return true;
}

void BackplotInterpreter::InterpretProgram(BlockState& state, PathCollector& path, std::uint64_t first,
                                           std::uint64_t last)
{
    const std::uint64_t lineCount = std::max<std::uint64_t>(m_Document.LineCount(), 1);
    const std::uint64_t end = std::min(last, lineCount - 1);
    if (end < first)
        return;
    const bool wholeProgram = first == 0 && last >= lineCount;
    for (std::uint64_t i = first; i <= end; ++i) {
        if (path.Truncated())
            return;   // nothing more can be drawn
        if (wholeProgram)
            m_CurrentLine = i;
        m_Document.GetLine(i).Tokenize(m_Tokens, m_View.BlockSkip, m_TokenScratch);
        state.BeginBlock();
        m_BlockCodes.Clear();
        m_PQAsBlockNumber = false;
        m_Dwell = false;
        for (const NcTokenW& token : m_Tokens) {
            if (!HandleWord(token, state))
                return;   // M30 ends the pass, its own block's motion included
        }
        AddBlockMotion(state, path);
    }
}

bool BackplotInterpreter::HandleWord(const NcTokenW& token, BlockState& state)
{
    // The values are read with ReadTokenValue, the ParseToken readings
    // without the optional: this runs for every word of the program.
    const std::uint32_t letter = token.kind;
    switch (letter) {
    case 'G':
        // A G word without a readable number is ignored altogether.
        if (std::int32_t code = 0; ReadTokenValue(token, code))
            HandleGWord(code, state);
        break;
    case 'M':
        if (std::int64_t value = 0; ReadTokenValue(token, value)) {
            if (value == 30)
                return false;
            state.StoreInteger('M', value);
        }
        break;
    case 'T':
        // The reserved series keys name no tool: such a T word would pour
        // feed moves into the rapid or mirror series.
        if (std::int32_t tool = 0; ReadTokenValue(token, tool) && !IsReservedSeriesKey(tool)) {
            m_CurrentTool = tool;
            RegisterTool(tool);
            m_CurrentToolInfo = &m_Tools[tool];
            m_CurrentToolInfo->FourDigitNumber = token.inner.size() == 4;
        }
        break;
    case 'P':
    case 'Q':
        if (m_PQAsBlockNumber) {
            if (std::int64_t value = 0; ReadTokenValue(token, value))
                state.StoreInteger(static_cast<char>(letter), value);
        } else if (float value = 0; ReadTokenValue(token, value)) {
            state.StoreFloat(static_cast<char>(letter), value);
        }
        break;
    case 'X':
    case 'Y':
    case 'Z':
        if (m_Dwell)
            break;   // a dwell time, not a coordinate
        if (float value = 0; ReadTokenValue(token, value)) {
            if (letter == 'X' && HalvesX())
                value *= 0.5F;   // the lathe's diameter to a radius
            state.StoreFloat(static_cast<char>(letter), value);
            m_CurrentToolInfo->HasCoordinates = true;
        }
        break;
    case 'D':
    case 'F':
    case 'I':
    case 'J':
    case 'K':
    case 'R':
    case 'S':
    case 'U':
    case 'V':
    case 'W':
        if (float value = 0; ReadTokenValue(token, value))
            state.StoreFloat(static_cast<char>(letter), value);
        break;
    default:
        break;   // E, H, L, N, O, the letters A to C and every other token
    }
    return true;
}

void BackplotInterpreter::HandleGWord(std::int32_t code, const BlockState& state)
{
    m_PQAsBlockNumber = IsG70To73(code);
    std::int32_t applied = code;
    // The lathe looks at the XY plane from below.
    if (HalvesX())
        applied = ExchangeArcDirection(applied);
    // An arc in the ZX plane turns the other way round in the plot; with lathe
    // mode on the two exchanges cancel.
    if (!IsLatheView() && (m_ModalCodes.Contains(18) || state.IsGiven('X') || state.IsGiven('Z')))
        applied = ExchangeArcDirection(applied);
    m_Dwell = code == 4;
    ApplyGCode(applied);
}

void BackplotInterpreter::ApplyGCode(std::int32_t code)
{
    ovra::ApplyGCode(m_BlockCodes, m_ModalCodes, code);
}

void BackplotInterpreter::AddBlockMotion(BlockState& state, PathCollector& path)
{
    CollectorMotion motion(path, m_Bounds, m_View);
    const float x = state.Number('X');
    const float y = state.Number('Y');
    const float z = state.Number('Z');
    if (m_ModalCodes.Contains(0)) {
        motion.Rapid(x, y, z, m_CurrentLine);
        return;
    }
    // G32, G33 and G1 all feed in a straight line. U, V and W given in the
    // block add to the end point without changing the X, Y and Z registers.
    if (m_ModalCodes.Contains(32) || m_ModalCodes.Contains(33) || m_ModalCodes.Contains(1)) {
        const float u = state.IsGiven('U') ? state.Number('U') : 0.0F;
        const float v = state.IsGiven('V') ? state.Number('V') : 0.0F;
        const float w = state.IsGiven('W') ? state.Number('W') : 0.0F;
        motion.Feed(m_CurrentTool, x + u, y + v, z + w, m_CurrentLine);
        return;
    }
    if (AddArcMove(m_ModalCodes, state, motion, m_CurrentTool, m_CurrentLine))
        return;
    if (AddDrillingCycle(state, motion))
        return;
    // Roughing and the contour replay draw and still leave the block to the
    // handlers after them.
    AddRoughingCycle(state, motion);
    ReplayContour(state);
    if (AddThreadingCycle(state, motion))
        return;
    AddThreadCuttingCycle(state, motion);
}

}  // namespace ovra
