#include "Json.h"

namespace vl::json {

Json parse(const QByteArray& body) {
    try {
        return Json::parse(body.constData(), body.constData() + body.size());
    } catch (const Json::parse_error& e) {
        // The library's message quotes the body; only say where it broke.
        throw ReadError("answer is not JSON (byte " + std::to_string(e.byte) + ")");
    }
}

const Json* find(const Json& obj, const char* key) {
    if (!obj.is_object()) throw ReadError("answer is not a JSON object");
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

QString requireString(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v || !v->is_string()) throw ReadError(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(v->get<std::string>());
}

bool requireBool(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v || !v->is_boolean()) throw ReadError(std::string("\"") + key + "\" is not a boolean");
    return v->get<bool>();
}

qint64 requireInteger(const Json& v, const char* what) {
    if (v.is_number_unsigned()) return qint64(v.get<quint64>());
    if (v.is_number_integer()) return v.get<qint64>();
    throw ReadError(std::string(what) + " is not an integer");
}

QString displayText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

} // namespace vl::json
