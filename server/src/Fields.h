#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vl::server {

using Json = nlohmann::ordered_json;

// A refusal that becomes {"status": false, "message": …} with this HTTP status.
struct ApiError : std::runtime_error {
    ApiError(int status, const std::string& message)
        : std::runtime_error(message)
        , httpStatus(status) {}
    int httpStatus;
};

// Typed access to the keys of one JSON object; a missing key or a value of the wrong kind is a 400.
class Fields {
public:
    Fields(const Json& object, std::string where);
    // Parses a request body, which must be one JSON object.
    static Json parseBody(const std::string& text);

    bool has(std::string_view key) const;
    const std::string& text(std::string_view key) const;
    // JSON integers only: 10.0 and "10" are refused.
    std::int64_t integer(std::string_view key) const;
    bool boolean(std::string_view key) const;
    const Json& array(std::string_view key) const;
    Fields object(std::string_view key) const;
    // A number of either kind, when present and not null.
    std::optional<double> optionalNumber(std::string_view key) const;

    [[noreturn]] void invalid(std::string_view key, std::string_view expected) const;

private:
    const Json& at(std::string_view key, bool (Json::*kind)() const noexcept,
                   std::string_view expected) const;
    const Json& m_object;
    std::string m_where;
};

} // namespace vl::server
