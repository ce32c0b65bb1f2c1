#pragma once

#include "shell/explorer/explorer_file_entry.h"
#include "shell/explorer/explorer_list_model.h"
#include "shell/settings/editor_options.h"

#include <atomic>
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
    std::filesystem::path name;  // file name without folder
    ExplorerHeaderTexts texts;
};

// The files of one loader thread, in list order.
struct HeaderLoadBatch {
    std::vector<std::filesystem::path> names;
    std::filesystem::path folder;
    ExplorerOptions options;
    int first_row = 0;
    int last_row = 0;
    std::uint64_t generation = 0;
};

// Lists a folder into the explorer's list model and reads the files' headers
// on short-lived loader threads, one per batch of consecutive rows. This is
// the listing half of the explorer bar; the bar keeps its names
// (FillFileList, OnMsgHeaderLoaded, LoadHeadersThread).
//
// Threads: FillFileList and OnMsgHeaderLoaded run on the UI thread. A loader
// hands each header to `post_header`, on the loader thread; that function
// must queue it to the UI thread and call OnMsgHeaderLoaded there while this
// object lives (PostToUiThread with a QPointer to the owning window does).
// The UI thread never waits for a loader: finished loaders are joined at the
// next listing, where the join waits only for their exit, and the rest at
// destruction, where a loader stops before its next file.
class ExplorerFileListing {
public:
    using HeaderPoster = std::function<void(LoadedHeader)>;

    // `hardware_threads` 0 takes the machine's count.
    ExplorerFileListing(ExplorerListModel& model, HeaderPoster post_header, unsigned hardware_threads = 0);
    ~ExplorerFileListing();
    ExplorerFileListing(const ExplorerFileListing&) = delete;
    ExplorerFileListing& operator=(const ExplorerFileListing&) = delete;

    // Stores the options and lists the current folder again, so the columns
    // and size texts follow them.
    void ApplyExplorerOptions(const ExplorerOptions& options);

    // Lists the folder: every file's row shows "Loading..." until its header
    // arrives. Loaders of an earlier listing stop; results already on their
    // way are dropped.
    void FillFileList(const std::filesystem::path& folder);

    // A header arrived (UI thread): fills its row and, at a batch's end, sorts
    // again by the marked column. Headers of an earlier listing are dropped,
    // and its loaders end before their next file.
    void OnMsgHeaderLoaded(const LoadedHeader& header);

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

    ExplorerListModel& model_;
    HeaderPoster post_header_;
    unsigned hardware_threads_;
    std::filesystem::path current_folder_;
    ExplorerOptions options_;
    // The current listing; written on the UI thread, read by loaders to end
    // a batch whose results would be dropped.
    std::atomic<std::uint64_t> generation_{0};
    std::vector<RowBatch> last_batches_;

    mutable std::mutex loader_lock_;  // guards the table and the stop flag's writes
    std::unordered_map<std::uint64_t, HeaderLoaderThread> loaders_;
    std::uint64_t next_loader_key_ = 0;
    // Set once at destruction under loader_lock_; loaders also read it
    // without the lock to stop before their next file.
    std::atomic<bool> stop_{false};
};

}  // namespace ovra
