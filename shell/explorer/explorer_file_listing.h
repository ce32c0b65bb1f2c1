#pragma once

#include "shell/explorer/explorer_file_entry.h"
#include "shell/explorer/explorer_list_model.h"
#include "shell/settings/editor_options.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ovra {

// One file's header as a loader hands it to the UI thread: a copy of what
// ReadProgramHeader found, tagged with the listing it belongs to.
struct LoadedHeader {
    std::uint64_t generation = 0;  // the listing that started the loader
    bool last_of_batch = false;
    std::string name;  // file name without folder
    ExplorerHeaderTexts texts;
};

// A folder's files as the listing thread read them, tagged with the listing.
struct LoadedListing {
    std::uint64_t generation = 0;
    std::filesystem::path folder;
    std::vector<ExplorerFileEntry> files;
};

// The files of one loader thread, in list order.
struct HeaderLoadBatch {
    std::vector<std::string> names;
    std::filesystem::path folder;
    ExplorerOptions options;
    int first_row = 0;
    int last_row = 0;
    std::uint64_t generation = 0;
};

// Lists a folder into the explorer's list model and reads the files' headers
// on short-lived loader threads, one per batch of consecutive rows. This is
// the listing half of the explorer bar; the bar keeps its names
// (FillFileList, LoadHeadersThread; DrainHeaders does OnMsgHeaderLoaded's work).
//
// Threads: FillFileList and DrainHeaders run on the UI thread. The folder is
// read and sorted on a listing thread (10,000 files take 40-66 ms, more than
// the UI thread may stay away from its event loop); its rows reach the UI
// thread through the inbox like the headers, and the loaders start there. A
// loader puts each header, as a copy, into an inbox and, when the
// inbox was empty, calls `post_drain` on the loader thread; that function
// must queue a call of DrainHeaders to the UI thread while this object lives
// (PostToUiThread with a QPointer to the owning window does). One queued call
// per burst instead of one per file, and a time budget per call, keep the UI
// thread returning to its event loop while thousands of headers arrive.
// The UI thread never waits for a loader: finished loaders are joined at the
// next listing, where the join waits only for their exit, and the rest at
// destruction, where a loader stops before its next file.
class ExplorerFileListing {
public:
    using DrainPoster = std::function<void()>;

    // UI-thread time one DrainHeaders call spends before it queues itself again.
    static constexpr std::chrono::milliseconds kDrainBudget{8};

    // `hardware_threads` 0 takes the machine's count.
    ExplorerFileListing(ExplorerListModel& model, DrainPoster post_drain, unsigned hardware_threads = 0);
    ~ExplorerFileListing();
    ExplorerFileListing(const ExplorerFileListing&) = delete;
    ExplorerFileListing& operator=(const ExplorerFileListing&) = delete;

    // Stores the options and lists the current folder again, so the columns
    // and size texts follow them.
    void ApplyExplorerOptions(const ExplorerOptions& options);

    // Lists the folder: the rows go at once (the columns stay), the folder is
    // read on a listing thread, and when its files arrive (DrainHeaders) every
    // file's row shows "Loading..." until its header arrives. Loaders of an
    // earlier listing stop; results already on their way are dropped.
    void FillFileList(const std::filesystem::path& folder);

    // True from FillFileList until the folder's rows are in the model.
    bool ListingPending() const { return listing_pending_; }

    // The bar's handling of loaded headers, a burst at a time: puts the
    // current listing's rows into the model when they have arrived (and
    // starts their loaders), then fills the rows of the headers in the inbox
    // for at most kDrainBudget (at least 32), then
    // queues another drain for the rest. Headers of an earlier listing are
    // dropped. When a loader batch ended among them, the list is sorted again
    // by its marked column, once, at the end of the call.
    void DrainHeaders();

    const std::filesystem::path& CurrentFolder() const { return current_folder_; }
    const ExplorerOptions& Options() const { return options_; }

    // For tests: the batches the last listing started, and the loader table's size.
    const std::vector<RowBatch>& LastBatches() const { return last_batches_; }
    std::size_t LoaderCount() const;

private:
    struct HeaderLoaderThread {
        std::thread thread;
        bool done = false;  // guarded by loader_lock_
    };

    void ReapFinishedLoaders();  // under loader_lock_
    void StartLoader(HeaderLoadBatch batch);  // under loader_lock_
    void LoadHeadersThread(std::uint64_t key, const HeaderLoadBatch& batch);
    void ListFolderThread(std::uint64_t key, std::uint64_t generation, const std::filesystem::path& folder);
    void ShowListing(LoadedListing listing);  // UI thread
    void Deliver(LoadedHeader header);  // loader thread
    void DeliverListing(LoadedListing listing);  // listing thread
    void MarkDone(std::unordered_map<std::uint64_t, HeaderLoaderThread>& table, std::uint64_t key);


    ExplorerListModel& model_;
    DrainPoster post_drain_;
    unsigned hardware_threads_;
    std::filesystem::path current_folder_;
    ExplorerOptions options_;
    // The current listing; written on the UI thread, read by loaders to end
    // a batch whose results would be dropped.
    std::atomic<std::uint64_t> generation_{0};
    std::vector<RowBatch> last_batches_;
    std::deque<LoadedHeader> pending_;  // UI thread: taken from the inbox, not yet shown
    bool listing_pending_ = false;      // UI thread

    std::mutex inbox_lock_;
    std::vector<LoadedHeader> inbox_;  // guarded by inbox_lock_
    std::vector<LoadedListing> listing_inbox_;  // guarded by inbox_lock_
    bool drain_queued_ = false;        // guarded by inbox_lock_

    mutable std::mutex loader_lock_;  // guards the table and the stop flag's writes
    std::unordered_map<std::uint64_t, HeaderLoaderThread> loaders_;
    std::unordered_map<std::uint64_t, HeaderLoaderThread> listers_;  // listing threads
    std::uint64_t next_loader_key_ = 0;
    // Set once at destruction under loader_lock_; loaders also read it
    // without the lock to stop before their next file.
    std::atomic<bool> stop_{false};
};

}  // namespace ovra
