/*
 * Creates a machine's outboxes once, when the runtime is built, and lets the queue calls work in
 * either case. Outside the full edition the pointers start null, and one shared helper turns each
 * queue call into a silent drop, so callers need not test the edition themselves.
 */
#include "machines/registry/machine_runtime.h"

#include "foundation/edition.h"

#include <utility>

namespace ovra {

MachineRuntime::MachineRuntime()
{
    // Only the full edition sends e-mails and hands files and texts on.
    if (GetEdition() == static_cast<std::uint8_t>(ProductEdition::OvraDnc)) {
        email_outbox = std::make_unique<std::deque<EmailMessage>>();
        file_outbox = std::make_unique<std::deque<OutboxFile>>();
        value_text_outbox = std::make_unique<std::deque<OutboxValueText>>();
        wide_text_outbox = std::make_unique<std::deque<std::u16string>>();
    }
}

namespace {

// T is deduced from both parameters and the two must agree, so passing an lvalue does not compile:
// callers have to move.
template <typename T>
void Queue(const std::unique_ptr<std::deque<T>>& outbox, T&& value)
{
    if (outbox)
        outbox->push_back(std::move(value));
}

}  // namespace

void MachineRuntime::QueueEmail(EmailMessage message)
{
    Queue(email_outbox, std::move(message));
}

void MachineRuntime::QueueFile(OutboxFile file)
{
    Queue(file_outbox, std::move(file));
}

void MachineRuntime::QueueValueText(OutboxValueText value)
{
    Queue(value_text_outbox, std::move(value));
}

void MachineRuntime::QueueWideText(std::u16string text)
{
    Queue(wide_text_outbox, std::move(text));
}

}  // namespace ovra
