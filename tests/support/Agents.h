#pragma once

#include <string>

namespace vltest {

// An agent record as the server sends it, with the fields a test varies.
inline std::string agentJson(const std::string& userName = "VL00101058", double coinBalance = 1000,
                             double derirWon = 0, double pattaWon = 0, const std::string& token = "tok-1") {
    auto num = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return R"({"userName":")" + userName + R"(","coinBalance":)" + num(coinBalance) +
           R"(,"role":"agent","_id":"id-)" + userName + R"(","pin":"4321","amountWon":0,"derirAmountWon":)" +
           num(derirWon) + R"(,"pattaAmountWon":)" + num(pattaWon) + R"(,"token":")" + token + R"("})";
}

} // namespace vltest
