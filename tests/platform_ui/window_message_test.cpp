/*
 * Checks that a message posted to a QObject reaches the handler registered for its number, on the
 * receiver's thread, and that payloads are freed whether or not they are delivered. Posting only
 * queues a message, so each test posts, pumps events and then compares what the handlers recorded.
 * Two cases run on one thread; the others post from worker threads while the test's own thread
 * plays the UI thread. The live count in TrackedPayload links them: it has to be back at zero when
 * a test that uses it ends.
 */
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_message.h"
#include "tests/support/ui/qt_application.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ovra {
namespace {

constexpr unsigned kMsgA = 30022;
constexpr unsigned kMsgB = 30025;

// Counts its live copies, so a test sees that every payload was freed.
struct TrackedPayload {
    // Shared by the whole process and never reset, so a payload leaked in one test also upsets the
    // counts of later ones. It is atomic because workers create payloads that the UI thread
    // destroys.
    static inline std::atomic<int> alive{0};
    std::string text;
    explicit TrackedPayload(std::string value) : text(std::move(value)) { ++alive; }
    TrackedPayload(const TrackedPayload& other) : text(other.text) { ++alive; }
    // A moved-from payload still runs its destructor, so a move has to count as one more copy.
    // Without this the count would fall below zero by one for each move.
    TrackedPayload(TrackedPayload&& other) noexcept : text(std::move(other.text)) { ++alive; }
    ~TrackedPayload() { --alive; }
};

class WindowMessageMapTest : public test::UiTest {};

struct Frame {
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> shift_graphs;
    void OnMsgShowShiftGraph(std::uintptr_t w_param, std::intptr_t l_param) { shift_graphs.emplace_back(w_param, l_param); }
};

TEST_F(WindowMessageMapTest, RoutesEachNumberToItsHandlerWithParametersAndPayload)
{
    QObject receiver;
    Frame frame;
    std::vector<std::string> opened;
    auto* messages = new WindowMessageMap(&receiver);
    messages->On(kMsgA, &frame, &Frame::OnMsgShowShiftGraph);
    messages->On(kMsgB, [&](const WindowMessage& message) {
        const auto* path = message.Payload<std::string>();
        opened.push_back(path != nullptr ? *path : "<none>");
        // The wrong type reads as none rather than throwing.
        EXPECT_EQ(message.Payload<int>(), nullptr);
    });

    PostWindowMessage(&receiver, kMsgA, 1, -7);
    PostWindowMessage(&receiver, kMsgB, 0, 0, std::string("/tmp/A.MON"));
    PostWindowMessage(&receiver, kMsgB);
    PostWindowMessage(&receiver, 12345, 9, 9);  // no handler: passes on, ignored
    PostWindowMessage(nullptr, kMsgA);          // ignored
    test::ProcessPendingEvents();

    EXPECT_EQ(frame.shift_graphs, (std::vector<std::pair<std::uintptr_t, std::intptr_t>>{{1, -7}}));
    // The order matters here: messages to one receiver are handled in the order they were posted.
    EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/A.MON", "<none>"}));
}

TEST_F(WindowMessageMapTest, AReceiverDestroyedBeforeDeliveryGetsNothingAndThePayloadsAreFreed)
{
    // Declared outside the inner scope, so that a handler called after the receiver's death would
    // still have a counter to raise.
    int handled = 0;
    {
        auto receiver = std::make_unique<QObject>();
        (new WindowMessageMap(receiver.get()))->On(kMsgA, [&](const WindowMessage&) { ++handled; });
        for (int i = 0; i < 10; ++i)
            PostWindowMessage(receiver.get(), kMsgA, 0, 0, TrackedPayload("header"));
        // Ten and not more: the temporaries made while posting are gone, and each queued message
        // holds exactly one copy.
        EXPECT_EQ(TrackedPayload::alive, 10);
    }
    test::ProcessPendingEvents();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(TrackedPayload::alive, 0);
}

// Threads that post: one suite, labelled "threads" for ThreadSanitizer.
class WindowMessageThreads : public test::UiTest {};

TEST_F(WindowMessageThreads, PostsFromEightThreadsAllArriveOnceOnTheUiThreadWithTheirPayloads)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    QObject receiver;
    // This set and the three counters need no lock, because the handler should run only on this
    // thread, which is also the one that reads them. A call on another thread raises
    // off_ui_thread.
    std::set<std::pair<std::uintptr_t, std::intptr_t>> seen;
    int duplicates = 0;
    int wrong_payloads = 0;
    int off_ui_thread = 0;
    (new WindowMessageMap(&receiver))->On(kMsgA, [&](const WindowMessage& message) {
        if (QThread::currentThread() != receiver.thread())
            ++off_ui_thread;
        // The text repeats the two parameters, so a payload attached to the wrong message is
        // noticed: thread 3 at step 17 sends parameters 3 and 17 with "3:17".
        const auto* payload = message.Payload<TrackedPayload>();
        if (payload == nullptr ||
            payload->text != std::to_string(message.WParam()) + ":" + std::to_string(message.LParam()))
            ++wrong_payloads;
        if (!seen.emplace(message.WParam(), message.LParam()).second)
            ++duplicates;
    });
    {
        // The jthreads join when this scope ends, so 8 * 200 = 1600 messages are queued before the
        // first one is handled.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&receiver, t] {
                for (int i = 0; i < kPerThread; ++i)
                    PostWindowMessage(&receiver, kMsgA, static_cast<std::uintptr_t>(t), i,
                                      TrackedPayload(std::to_string(t) + ":" + std::to_string(i)));
            });
        }
    }
    // The sum counts arrivals, repeated ones included, so the wait ends at 1600 even if some were
    // doubled or lost.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return seen.size() + duplicates >= kThreads * kPerThread; }));
    // Handles whatever is left after the 1600th arrival; an extra delivery would show up as a
    // duplicate.
    test::ProcessPendingEvents();
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(wrong_payloads, 0);
    EXPECT_EQ(off_ui_thread, 0);
    EXPECT_EQ(TrackedPayload::alive, 0);
}

TEST_F(WindowMessageThreads, ATargetHandleStopsPostsOnceItsReceiverIsDestroyedWhileWorkersPost)
{
    constexpr int kThreads = 8;
    auto receiver = std::make_unique<QObject>();
    std::atomic<int> handled{0};
    (new WindowMessageMap(receiver.get()))->On(kMsgA, [&](const WindowMessage&) { ++handled; });
    // Created while the receiver is alive and copied into each worker, so the handle outlives the
    // receiver and workers can go on asking it.
    const std::shared_ptr<WindowMessageTarget> target = WindowMessageTarget::Create(receiver.get());

    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, target] {
            while (!stop) {
                // Keep the queue short: the UI thread must catch up with eight posters.
                if (accepted - handled > 500 && target->Alive()) {
                    std::this_thread::yield();
                    continue;
                }
                if (target->Post(kMsgA, 0, 0, TrackedPayload("p")))
                    ++accepted;
                else
                    ++refused;
            }
        });
    }
    // Let some posts arrive, then destroy the receiver on the UI thread while
    // the workers keep posting.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return handled > 50; }));
    // Destroyed on the thread that handles its messages, so no handler can be running at this
    // moment.
    receiver.reset();
    EXPECT_FALSE(target->Alive());
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return refused > 100; }));
    // Has to come before the clear, which joins the workers: their loop watches this flag and not
    // the jthread's own stop token, so the join would otherwise never return.
    stop = true;
    threads.clear();
    test::ProcessPendingEvents();

    EXPECT_GT(accepted.load(), 0);
    EXPECT_FALSE(target->Post(kMsgA));
    // Covers three fates of a payload: handled, still queued when the receiver died, and refused
    // by Post.
    EXPECT_EQ(TrackedPayload::alive, 0);
}

TEST_F(WindowMessageThreads, AQueuedCallRunsOnTheUiThreadOnlyWhileItsReceiverExists)
{
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    const QPointer<QObject> kept_guard(kept.get());
    const QPointer<QObject> gone_guard(gone.get());
    std::atomic<int> ran_kept{0};
    std::atomic<int> ran_gone{0};
    std::atomic<int> off_ui_thread{0};
    QThread* ui_thread = QThread::currentThread();
    // Joined at once, so both calls are already queued when one receiver is destroyed. The case
    // tested is therefore a call dropped from the queue, not one refused when posted.
    std::thread([&] {
        PostToUiThread(kept_guard, [&](QObject&) {
            ran_kept += 1;
            if (QThread::currentThread() != ui_thread)
                ++off_ui_thread;
        });
        PostToUiThread(gone_guard, [&](QObject&) { ran_gone += 1; });
    }).join();
    gone.reset();
    test::ProcessPendingEvents();
    EXPECT_EQ(ran_kept, 1);
    EXPECT_EQ(ran_gone, 0);
    EXPECT_EQ(off_ui_thread, 0);
}

}  // namespace
}  // namespace ovra
