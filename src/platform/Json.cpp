#include "Json.h"

#include "Limits.h"

#include <cmath>
#include <limits>

namespace vl::json {

namespace {

// Builds the value like the library's own parser, but refuses to nest
// deeper than the limit, so no answer can take the stack away later.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json& out)
        : m_dom(out, false) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return m_dom.number_float(v, s); }
    bool string(Json::string_t& v) { return m_dom.string(v); }
    bool binary(Json::binary_t& v) { return m_dom.binary(v); }
    bool key(Json::string_t& v) { return m_dom.key(v); }
    bool start_object(std::size_t n) { return enter() && m_dom.start_object(n); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return enter() && m_dom.start_array(n); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        m_errorAt = position;
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    std::size_t errorAt() const { return m_errorAt; }

private:
    bool enter() {
        if (++m_depth <= limits::maxJsonDepth) return true;
        m_tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    int m_depth = 0;
    bool m_tooDeep = false;
    std::size_t m_errorAt = 0;
};

} // namespace

Json parse(const QByteArray& body) {
    Json out;
    DepthLimitedBuilder builder(out);
    bool ok = false;
    try {
        ok = Json::sax_parse(body.constData(), body.constData() + body.size(), &builder);
    } catch (const Json::exception&) {
        ok = false;
    }
    if (ok) return out;
    // Let the partial value go before saying why; its size is bounded by the
    // body and its depth by the limit.
    out = Json();
    if (builder.tooDeep())
        throw ReadError("answer nests deeper than " + std::to_string(limits::maxJsonDepth) + " levels");
    // The library's message quotes the body; only say where it broke.
    throw ReadError("answer is not JSON (byte " + std::to_string(builder.errorAt()) + ")");
}

const Json* find(const Json& obj, const char* key) {
    if (!obj.is_object()) throw ReadError("answer is not a JSON object");
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

QString requireString(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v || !v->is_string()) throw ReadError(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(v->get_ref<const std::string&>());
}

bool requireBool(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v || !v->is_boolean()) throw ReadError(std::string("\"") + key + "\" is not a boolean");
    return v->get<bool>();
}

qint64 requireInteger(const Json& v, const char* what) {
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<qint64>();
    // Unsigned values above the signed range would wrap when converted.
    if (v.is_number_unsigned() && v.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(v.get<quint64>());
    if (v.is_number_unsigned()) throw ReadError(std::string(what) + " is out of range");
    throw ReadError(std::string(what) + " is not an integer");
}

double wholeNumberRange(double v, const char* what) {
    if (!std::isfinite(v) || std::abs(v) > limits::maxWholeNumber)
        throw ReadError(std::string(what) + " is out of range");
    return v;
}

QString displayText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
    return QString::fromStdString(v.dump());
}

} // namespace vl::json
