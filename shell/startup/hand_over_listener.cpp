/*
 * Accepts local connections, gathers one request line from each and runs the handlers before
 * answering. Qt signals drive it: newConnection leads to Accept, which ties Read, Ended and a
 * timeout to the new socket. These callbacks share one Connection per socket, whose done flag
 * records that the outcome is settled. The handlers run inside the signal callbacks, so the answer
 * waits until they return.
 */
#include "shell/startup/hand_over_listener.h"

#include "platform/ui/qt_text.h"
#include "shell/frame_messages.h"
#include "shell/startup/hand_over_protocol.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <string_view>

namespace ovra {

struct HandOverListener::Connection {
    HandOverRequestReader reader;
    bool done = false;  // answered, dropped or timed out: nothing more is read
};

HandOverListener::HandOverListener(Handlers handlers, std::chrono::milliseconds request_wait)
    : handlers_(std::move(handlers)), request_wait_(request_wait)
{
}

HandOverListener::~HandOverListener() = default;

bool HandOverListener::Listen(const std::filesystem::path& socket)
{
    if (socket.empty())
        return false;
    server_ = std::make_unique<QLocalServer>();
    // The access option has to be set before listen(), which creates the socket with it.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { Accept(); });
    if (!server_->listen(PathToQString(socket))) {
        server_.reset();
        return false;
    }
    return true;
}

bool HandOverListener::IsListening() const
{
    return server_ != nullptr && server_->isListening();
}

void HandOverListener::Accept()
{
    while (server_ != nullptr && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        auto connection = std::make_shared<Connection>();
        // The socket is the context object of both connections and of the timer, so deleting it
        // drops all three callbacks and the shared Connection they hold.
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, connection] { Read(socket, connection); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket,
                         [this, socket, connection] { Ended(socket, connection); });
        QTimer::singleShot(request_wait_, socket, [socket, connection] {
            if (!connection->done) {
                connection->done = true;
                socket->abort();
                socket->deleteLater();
            }
        });
        // Bytes or a disconnect may have come before the signals were connected, and those signals
        // are not repeated. Bytes are looked at first, so a request from a peer that has already
        // closed is still read.
        if (socket->bytesAvailable() > 0)
            Read(socket, connection);
        else if (socket->state() == QLocalSocket::UnconnectedState)
            Ended(socket, connection);
    }
}

void HandOverListener::Read(QLocalSocket* socket, const std::shared_ptr<Connection>& connection)
{
    const QByteArray bytes = socket->readAll();
    if (connection->done)
        return;
    const HandOverRequestReader::State state =
        connection->reader.Take(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (state == HandOverRequestReader::State::reading)
        return;  // more to come

    // Set before the handlers run: if one of them spins the event loop, the timeout finds the flag
    // and does not abort a connection whose message is still being handled.
    connection->done = true;
    if (state == HandOverRequestReader::State::refused) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    const unsigned message = connection->reader.Message();
    // Only kMsgOpenDroppedFiles raises the frame, and does so before its message is handled;
    // kMsgClose goes to the message handler alone.
    if (message == kMsgOpenDroppedFiles && handlers_.raise)
        handlers_.raise();
    if (handlers_.message)
        handlers_.message(message);
    socket->write(kHandOverAnswer.data(), static_cast<qint64>(kHandOverAnswer.size()));
    socket->flush();
    // Unlike the abort() for refused requests, which discards pending data, this lets the answer
    // go out before the socket closes.
    socket->disconnectFromServer();
    socket->deleteLater();
}

void HandOverListener::Ended(QLocalSocket* socket, const std::shared_ptr<Connection>& connection)
{
    // A later start without a file only connects: a connection that ends
    // having sent nothing brings the frame up.
    const bool bare = !connection->done && !connection->reader.AnyReceived();
    // The flag changes only after `bare` has been worked out from its old value. A peer that sent
    // "300" and then closed is not bare, so it does not raise the frame.
    connection->done = true;
    socket->deleteLater();
    if (bare && handlers_.raise)
        handlers_.raise();
}

}  // namespace ovra
