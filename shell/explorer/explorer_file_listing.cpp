#include "shell/explorer/explorer_file_listing.h"

#include "shell/explorer/nc_file_header.h"

#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace ovra {

ExplorerFileListing::ExplorerFileListing(ExplorerListModel& model, DrainPoster post_drain, unsigned hardware_threads)
    : model_(model),
      post_drain_(std::move(post_drain)),
      hardware_threads_(hardware_threads != 0 ? hardware_threads : std::thread::hardware_concurrency())
{
}

ExplorerFileListing::~ExplorerFileListing()
{
    {
        std::lock_guard lock(loader_lock_);
        stop_ = true;
    }
    // Without the lock: a loader that sees the stop flag no longer touches the
    // table, and one that does not see it yet takes the lock only briefly.
    for (auto* table : {&listers_, &loaders_}) {
        for (auto& [key, loader] : *table) {
            if (loader.thread.joinable())
                loader.thread.join();
        }
    }
}

std::size_t ExplorerFileListing::LoaderCount() const
{
    std::lock_guard lock(loader_lock_);
    return loaders_.size();
}

void ExplorerFileListing::ApplyExplorerOptions(const ExplorerOptions& options)
{
    options_ = options;
    FillFileList(current_folder_);
}

void ExplorerFileListing::ReapFinishedLoaders()
{
    for (auto* table : {&listers_, &loaders_}) {
        for (auto it = table->begin(); it != table->end();) {
            if (!it->second.done) {
                ++it;
                continue;
            }
            if (it->second.thread.joinable())
                it->second.thread.join();  // done: it only has to return
            it = table->erase(it);
        }
    }
}

void ExplorerFileListing::MarkDone(std::unordered_map<std::uint64_t, HeaderLoaderThread>& table, std::uint64_t key)
{
    std::lock_guard lock(loader_lock_);
    if (stop_)
        return;
    if (const auto entry = table.find(key); entry != table.end())
        entry->second.done = true;
}

void ExplorerFileListing::FillFileList(const std::filesystem::path& folder)
{
    std::lock_guard lock(loader_lock_);
    ReapFinishedLoaders();
    const std::uint64_t generation = ++generation_;
    pending_.clear();  // an earlier listing's
    current_folder_ = folder;
    last_batches_.clear();
    // The old rows go now; the columns follow the options at once.
    model_.SetFiles(folder, {}, options_);
    listing_pending_ = !folder.empty();
    if (!listing_pending_)
        return;
    const std::uint64_t key = next_loader_key_++;
    HeaderLoaderThread& entry = listers_[key];
    try {
        entry.thread = std::thread([this, key, generation, folder] { ListFolderThread(key, generation, folder); });
    } catch (const std::system_error&) {
        // No thread to be had: the folder is read here, late rather than never.
        listers_.erase(key);
        DeliverListing({generation, folder, ListFolderFiles(folder)});
    }
}

void ExplorerFileListing::ListFolderThread(std::uint64_t key, std::uint64_t generation,
                                           const std::filesystem::path& folder)
{
    // A listing replaced before it started is not read at all (a folder
    // switched ten times a second); its rows would be dropped anyway.
    if (!stop_.load(std::memory_order_relaxed) && generation_.load(std::memory_order_relaxed) == generation)
        DeliverListing({generation, folder, ListFolderFiles(folder)});
    MarkDone(listers_, key);
}

void ExplorerFileListing::DeliverListing(LoadedListing listing)
{
    bool post = false;
    {
        std::lock_guard lock(inbox_lock_);
        listing_inbox_.push_back(std::move(listing));
        post = !std::exchange(drain_queued_, true);
    }
    if (post)
        post_drain_();
}

void ExplorerFileListing::ShowListing(LoadedListing listing)
{
    std::lock_guard lock(loader_lock_);
    if (listing.generation != generation_.load(std::memory_order_relaxed))
        return;  // a folder switched meanwhile
    listing_pending_ = false;
    std::vector<ExplorerFileEntry>& files = listing.files;
    last_batches_ = PlanHeaderBatches(files.size(), hardware_threads_);
    std::vector<HeaderLoadBatch> batches;
    batches.reserve(last_batches_.size());
    for (const RowBatch& rows : last_batches_) {
        HeaderLoadBatch batch{{}, listing.folder, options_, rows.first, rows.last, listing.generation};
        batch.names.reserve(static_cast<std::size_t>(rows.last - rows.first + 1));
        for (int row = rows.first; row <= rows.last; ++row)
            batch.names.push_back(files[static_cast<std::size_t>(row)].name);
        batches.push_back(std::move(batch));
    }
    model_.SetFiles(listing.folder, std::move(files), options_);
    for (HeaderLoadBatch& batch : batches)
        StartLoader(std::move(batch));
}

void ExplorerFileListing::StartLoader(HeaderLoadBatch batch)
{
    const std::uint64_t key = next_loader_key_++;
    // Shared, so the batch is still there when the thread cannot be started.
    auto shared = std::make_shared<const HeaderLoadBatch>(std::move(batch));
    HeaderLoaderThread& entry = loaders_[key];
    try {
        entry.thread = std::thread([this, key, shared] { LoadHeadersThread(key, *shared); });
    } catch (const std::system_error&) {
        // No thread to be had: the batch's rows show empty cells rather than
        // "Loading..." for ever, and the listing goes on.
        loaders_.erase(key);
        for (int row = shared->first_row; row <= shared->last_row; ++row) {
            const auto& name = shared->names[static_cast<std::size_t>(row - shared->first_row)];
            Deliver({shared->generation, row == shared->last_row, name, {{}, {}, {}, false}});
        }
    }
}

void ExplorerFileListing::LoadHeadersThread(std::uint64_t key, const HeaderLoadBatch& batch)
{
    // Starts reading once the listing that started it has ended (it holds the
    // lock): loaders that ran at once would take the cores the UI thread
    // needs to start the rest of them (measured: +50% listing time on a
    // loaded machine).
    { std::lock_guard gate(loader_lock_); }
    // Files are opened relative to the folder: one path walk per batch
    // instead of one per file.
    const int folder_fd = ::open(batch.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t j = 0; j < batch.names.size(); ++j) {
        if (stop_.load(std::memory_order_relaxed))
            break;  // the list is going: nobody waits for the rest
        // A newer listing drops this one's results: reading on would only
        // slow the new loaders down (a folder switched ten times a second).
        if (generation_.load(std::memory_order_relaxed) != batch.generation)
            break;
        NcFileHeader header(folder_fd, batch.names[j]);
        ReadProgramHeader(header, batch.options.ShowSecondComment);
        const bool last = batch.first_row + static_cast<int>(j) == batch.last_row;
        Deliver({batch.generation, last, batch.names[j],
                 {std::move(header.program_name), std::move(header.comment), std::move(header.second_comment),
                  header.ok}});
    }
    if (folder_fd >= 0)
        ::close(folder_fd);
    MarkDone(loaders_, key);
}

void ExplorerFileListing::Deliver(LoadedHeader header)
{
    bool post = false;
    {
        std::lock_guard lock(inbox_lock_);
        inbox_.push_back(std::move(header));
        post = !std::exchange(drain_queued_, true);
    }
    if (post)
        post_drain_();
}

void ExplorerFileListing::DrainHeaders()
{
    std::vector<LoadedListing> listings;
    {
        std::lock_guard lock(inbox_lock_);
        listings.swap(listing_inbox_);
        std::move(inbox_.begin(), inbox_.end(), std::back_inserter(pending_));
        inbox_.clear();
        drain_queued_ = false;
    }
    // Headers of a listing come only after its rows: its loaders start here.
    for (LoadedListing& listing : listings)
        ShowListing(std::move(listing));
    const auto deadline = std::chrono::steady_clock::now() + kDrainBudget;
    bool batch_ended = false;
    for (int handled = 0; !pending_.empty(); ++handled) {
        if (handled % 32 == 31 && std::chrono::steady_clock::now() >= deadline)
            break;
        const LoadedHeader& header = pending_.front();
        if (header.generation == generation_.load(std::memory_order_relaxed)) {
            model_.FillRow(header.name, header.texts);
            batch_ended = batch_ended || header.last_of_batch;
        }
        pending_.pop_front();
    }
    if (batch_ended)
        model_.SortByMarkedColumn();
    if (pending_.empty())
        return;
    bool post = false;
    {
        std::lock_guard lock(inbox_lock_);
        post = !std::exchange(drain_queued_, true);
    }
    if (post)
        post_drain_();
}

}  // namespace ovra
