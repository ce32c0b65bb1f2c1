// Beast is compiled once, here (see asio_impl.cpp).
#include <boost/beast/src.hpp>
