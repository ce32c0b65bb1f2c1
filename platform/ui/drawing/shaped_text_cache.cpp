/*
 * Shapes single lines of text with QTextLayout and keeps the results per thread, by font key and
 * then by text. A caller gets a font's store from ShapedTextStoreFor and passes it to ShapeText,
 * which shapes only on a miss. The stores of a thread share one character budget, so a miss in one
 * font can empty them all. Use a store on the thread that obtained it, since ShapeText counts
 * against the calling thread's cache.
 */
#include "platform/ui/drawing/shaped_text_cache.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace ovra {

namespace {

// About 40 bytes a glyph with the runs' own overhead: some 20 MB at most.
constexpr std::size_t kMaxCharacters = std::size_t{1} << 19;

// Being transparent, together with std::equal_to<>, it lets find take a string view, so a hit
// builds no std::u16string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

}  // namespace

class ShapedTextStore {
public:
    explicit ShapedTextStore(const QFont& font) : font_(font) {}

    const QFont& Font() const { return font_; }
    std::unordered_map<std::u16string, ShapedText, TextHash, std::equal_to<>>& Texts() { return texts_; }

private:
    QFont font_;
    std::unordered_map<std::u16string, ShapedText, TextHash, std::equal_to<>> texts_;
};

namespace {

struct ThreadCache {
    QHash<QString, std::shared_ptr<ShapedTextStore>> stores;  // by QFont::key()
    std::size_t characters = 0;

    // Empties the stores but leaves them in place, because canvases hold pointers to them and go
    // on filling them.
    void Clear()
    {
        for (const auto& store : stores)
            store->Texts().clear();
        characters = 0;
    }
};

void ClearThisThreadsCache();

ThreadCache& Cache()
{
    thread_local ThreadCache cache = [] {
        // The glyphs hold Qt's font engines: the main thread's cache is let go
        // while the application object still exists, not at exit after it.
        if (QCoreApplication::instance() != nullptr &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine(ClearThisThreadsCache);
        return ThreadCache{};
    }();
    return cache;
}

void ClearThisThreadsCache()
{
    ThreadCache& cache = Cache();
    cache.Clear();
    cache.stores.clear();
}

// The text as one line: CR and LF are shaped as blanks.
QString LineText(std::u16string_view text)
{
    // Borrows the caller's characters without copying, so the result must not outlive `text`. Only
    // a text with breaks is copied, and its length stays the same: CR LF becomes two blanks.
    QString line = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                        static_cast<qsizetype>(text.size()));
    if (text.find_first_of(u"\r\n") == std::u16string_view::npos)
        return line;
    QString copy(line.constData(), line.size());
    copy.replace(QLatin1Char('\r'), QLatin1Char(' '));
    copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return copy;
}

ShapedText Shape(const QFont& font, std::u16string_view text)
{
    ShapedText shaped;
    if (text.empty())
        return shaped;
    QTextLayout layout(LineText(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(0);  // without wrapping the whole text stays on this line
    layout.endLayout();
    if (line.isValid()) {
        shaped.width = qRound(line.horizontalAdvance());
        // DoTextRun subtracts this from the rounded ascent: at y 10 with ascent 12 and baseline
        // 11.6 the runs are drawn at 10.4, so the baseline lands on 22.
        shaped.baseline = line.ascent();
        shaped.runs = layout.glyphRuns();
    }
    return shaped;
}

}  // namespace

std::shared_ptr<ShapedTextStore> ShapedTextStoreFor(const QFont& font)
{
    ThreadCache& cache = Cache();
    const QString key = font.key();
    auto found = cache.stores.find(key);
    if (found == cache.stores.end())
        found = cache.stores.insert(key, std::make_shared<ShapedTextStore>(font));
    return found.value();
}

// The reference holds until the texts are cleared, which a later miss on this thread may do, so
// use it before shaping another text. Further insertions alone do not move it.
const ShapedText& ShapeText(ShapedTextStore& store, std::u16string_view text)
{
    auto& texts = store.Texts();
    if (const auto found = texts.find(text); found != texts.end())
        return found->second;
    ThreadCache& cache = Cache();
    // With 524,280 characters counted, a text of 8 still fits and one of 9 empties the cache
    // first. A text longer than the whole limit is still kept, until the next miss.
    if (cache.characters + text.size() > kMaxCharacters)
        cache.Clear();
    cache.characters += text.size();
    return texts.emplace(std::u16string(text), Shape(store.Font(), text)).first->second;
}

void ClearShapedTextCache()
{
    Cache().Clear();
}

}  // namespace ovra
