#include "services/UrlRedaction.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlRedactionTest, SecretsAreMaskedAndEverythingElseKept)
{
    struct Case {
        std::string url;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"https://h.example/mp/collect?measurement_id=G-K8&api_secret=Qm4R",
         "https://h.example/mp/collect?measurement_id=G-K8&api_secret=***"},
        {"https://h.example/a?api_secret=Qm4R&x=1", "https://h.example/a?api_secret=***&x=1"},
        {"https://h.example/a?anon=true&key=value", "https://h.example/a?anon=true&key=***"},
        {"https://h.example/a?KEY=v&Api_Secret=s#frag", "https://h.example/a?KEY=***&Api_Secret=***#frag"},
        {"https://h.example/a?keys=v&monkey=v&key", "https://h.example/a?keys=v&monkey=v&key"},
        {"https://h.example/a?key=&b=", "https://h.example/a?key=***&b="},
        {"https://user:kelo@h.example:8443/p?q=1", "https://***@h.example:8443/p?q=1"},
        {"https://token@h.example", "https://***@h.example"},
        {"https://h.example/path@not-user-info", "https://h.example/path@not-user-info"},
        {"https://h.example/json", "https://h.example/json"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactUrl(c.url), c.logged) << c.url;
}

} // namespace
