#pragma once

#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace vl::server {

class Store;

// Every endpoint under /api/v1/user, plus JSON bodies for the library's own refusals.
void registerRoutes(httplib::Server& http, Store& store, const std::function<void(const std::string&)>& log);

} // namespace vl::server
