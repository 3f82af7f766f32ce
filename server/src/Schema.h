#pragma once

namespace vl::server {

class Db;

// Brings the database up to the newest schema; each step runs once, in its own transaction.
void migrate(Db& db);

} // namespace vl::server
