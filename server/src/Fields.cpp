#include "Fields.h"

#include <limits>

namespace vl::server {

Fields::Fields(const Json& object, std::string where)
    : m_object(object)
    , m_where(std::move(where)) {
    if (!m_object.is_object()) throw ApiError(400, m_where + " must be a JSON object");
}

Json Fields::parseBody(const std::string& text) {
    Json body = Json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw ApiError(400, "Request body must be a JSON object");
    return body;
}

bool Fields::has(std::string_view key) const {
    return m_object.contains(key);
}

void Fields::invalid(std::string_view key, std::string_view expected) const {
    std::string message = "\"" + std::string(key) + "\" must be " + std::string(expected);
    if (m_where != "body") message += " in " + m_where;
    throw ApiError(400, message);
}

const Json& Fields::at(std::string_view key, bool (Json::*kind)() const noexcept,
                       std::string_view expected) const {
    const auto it = m_object.find(key);
    if (it == m_object.end() || !((*it).*kind)()) invalid(key, expected);
    return *it;
}

const std::string& Fields::text(std::string_view key) const {
    return at(key, &Json::is_string, "text").get_ref<const std::string&>();
}

std::int64_t Fields::integer(std::string_view key) const {
    const Json& v = at(key, &Json::is_number_integer, "a whole number");
    if (v.is_number_unsigned() &&
        v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        invalid(key, "a whole number");
    return v.get<std::int64_t>();
}

bool Fields::boolean(std::string_view key) const {
    return at(key, &Json::is_boolean, "true or false").get<bool>();
}

const Json& Fields::array(std::string_view key) const {
    return at(key, &Json::is_array, "a list");
}

Fields Fields::object(std::string_view key) const {
    return Fields(at(key, &Json::is_object, "an object"), std::string(key));
}

std::optional<double> Fields::optionalNumber(std::string_view key) const {
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) invalid(key, "a number");
    return it->get<double>();
}

} // namespace vl::server
