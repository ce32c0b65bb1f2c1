/*
 * Carries one message at a time to a listening process over a local socket, blocking the caller
 * until it is done or the wait runs out. Connect opens the socket, Send writes a request line and
 * reads until an answer line is there, and Disconnect drops the socket. A null socket_ means not
 * connected, and Send then fails at once.
 */
#include "shell/startup/hand_over_client.h"

#include "platform/ui/qt_text.h"
#include "shell/startup/hand_over_protocol.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <string>

namespace ovra {

HandOverClient::HandOverClient(std::chrono::milliseconds wait) : wait_(wait) {}

HandOverClient::~HandOverClient()
{
    Disconnect();
}

bool HandOverClient::Connect(const std::filesystem::path& socket)
{
    Disconnect();
    if (socket.empty())
        return false;
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(PathToQString(socket));
    if (!socket_->waitForConnected(static_cast<int>(wait_.count()))) {
        socket_.reset();
        return false;
    }
    return true;
}

bool HandOverClient::Send(unsigned message)
{
    if (socket_ == nullptr)
        return false;
    // One deadline covers writing and reading together: if the write took 3 of 10 seconds, 7 are
    // left for the answer.
    const QDeadlineTimer deadline(wait_);
    const std::string request = HandOverRequest(message);
    socket_->write(request.data(), static_cast<qint64>(request.size()));
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        if (socket_->bytesAvailable() == 0 && !socket_->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        const QByteArray bytes = socket_->read(static_cast<qint64>(kHandOverMaxLine));
        answer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (answer.size() >= kHandOverMaxLine)
            return false;
    }
    // The whole text must match, so "0\n" with a further byte behind it counts as a failure.
    return answer == kHandOverAnswer;
}

void HandOverClient::Disconnect()
{
    if (socket_ == nullptr)
        return;
    socket_->disconnectFromServer();
    socket_.reset();
}

}  // namespace ovra
