#pragma once

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace ovra {

// Conversions at the edge between the Qt-free core (UTF-8 std::string, wide
// std::u16string, std::filesystem::path) and Qt's QString.

inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline QString Utf8ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16String(const QString& text)
{
    return text.toStdU16String();
}

// Local paths: the file system's bytes are UTF-8 on the station.
inline QString PathToQString(const std::filesystem::path& path)
{
    return QString::fromStdString(path.native());
}

inline std::filesystem::path QStringToPath(const QString& text)
{
    return std::filesystem::path(text.toStdString());
}

}  // namespace ovra
