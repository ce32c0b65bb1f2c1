// Asio (with its TLS layer) is compiled once, here; every other file includes
// only its headers. This keeps a clean build within reach of a 2-core machine.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
