#pragma once

// An append-only array in pages that never move: growing it never copies what
// is stored and never needs old and new storage at once, so a path of
// millions of points grows without the doubling spikes of std::vector.
// Pages start small (a series of one point costs 16 elements) and double up
// to 65,536 elements; indexing stays O(1).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovra {

template <class T>
class PagedVector {
public:
    std::uint64_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }

    T& operator[](std::uint64_t index)
    {
        const Location at = Locate(index);
        return m_Pages[at.page][at.offset];
    }
    const T& operator[](std::uint64_t index) const
    {
        const Location at = Locate(index);
        return m_Pages[at.page][at.offset];
    }
    T& Back() { return m_Tail[-1]; }
    const T& Back() const { return m_Tail[-1]; }

    void PushBack(const T& value)
    {
        if (m_Tail == m_TailEnd)
            StartPage();
        *m_Tail++ = value;
        ++m_Size;
    }

    void Clear()
    {
        m_Pages.clear();
        ClearKeepingPages();
    }

    // Empty, but the pages stay for the next fill: refilling a path of the
    // same size then touches no new memory (a page fault per 4 KB otherwise).
    void ClearKeepingPages()
    {
        m_Size = 0;
        m_Tail = m_TailEnd = nullptr;
    }

    // Frees the pages past the current size.
    void ReleaseUnusedPages()
    {
        const std::size_t used = m_Size == 0 ? 0 : Locate(m_Size - 1).page + 1;
        if (m_Pages.size() > used)
            m_Pages.resize(used);
    }

    // Bytes held by the pages.
    std::uint64_t CapacityBytes() const
    {
        std::uint64_t elements = 0;
        for (std::size_t page = 0; page < m_Pages.size(); ++page)
            elements += PageSize(page);
        return elements * sizeof(T);
    }

    // The first index whose element is not below `value`, for elements
    // stored in ascending order (as std::lower_bound).
    std::uint64_t LowerBound(const T& value) const
    {
        std::uint64_t first = 0;
        std::uint64_t count = m_Size;
        while (count > 0) {
            const std::uint64_t half = count / 2;
            if ((*this)[first + half] < value) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    }

private:
    static constexpr std::uint64_t kFirstPage = 16;
    static constexpr unsigned kLastGrowingPage = 12;   // 16 << 12 = 65,536 elements
    static constexpr std::uint64_t kLargestPage = kFirstPage << kLastGrowingPage;
    static constexpr std::uint64_t kGrowingTotal = kFirstPage * ((std::uint64_t{2} << kLastGrowingPage) - 1);

    struct Location {
        std::size_t page;
        std::size_t offset;
    };

    static std::size_t PageSize(std::size_t page)
    {
        return page <= kLastGrowingPage ? static_cast<std::size_t>(kFirstPage << page)
                                        : static_cast<std::size_t>(kLargestPage);
    }

    static Location Locate(std::uint64_t index)
    {
        if (index < kGrowingTotal) {
            // Page k starts at 16 * (2^k - 1).
            const std::uint64_t scaled = index / kFirstPage + 1;
            const auto page = static_cast<std::size_t>(std::bit_width(scaled) - 1);
            return {page, static_cast<std::size_t>(index - kFirstPage * ((std::uint64_t{1} << page) - 1))};
        }
        const std::uint64_t rest = index - kGrowingTotal;
        return {static_cast<std::size_t>(kLastGrowingPage + 1 + rest / kLargestPage),
                static_cast<std::size_t>(rest % kLargestPage)};
    }

    // The page that starts at index m_Size, allocated unless kept.
    void StartPage()
    {
        const std::size_t page = Locate(m_Size).page;
        if (page >= m_Pages.size())
            m_Pages.push_back(std::make_unique_for_overwrite<T[]>(PageSize(page)));
        m_Tail = m_Pages[page].get();
        m_TailEnd = m_Tail + PageSize(page);
    }

    std::vector<std::unique_ptr<T[]>> m_Pages;
    std::uint64_t m_Size = 0;
    T* m_Tail = nullptr;      // where the next element goes
    T* m_TailEnd = nullptr;   // the end of its page
};

}  // namespace ovra
