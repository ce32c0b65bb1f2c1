#pragma once

#include <string>

namespace ovra {

// One e-mail waiting in a machine's outbox.
struct EmailMessage {
    EmailMessage() = default;
    EmailMessage(std::string recipients_, std::string subject_, std::string body_)
        : recipients(std::move(recipients_)), subject(std::move(subject_)), body(std::move(body_))
    {
    }

    std::string recipients;  // the address list text
    std::string subject;
    std::string body;

    friend bool operator==(const EmailMessage&, const EmailMessage&) = default;
};

}  // namespace ovra
