/*
 * Checks that NormalizeRequestUrl brings a URL to one spelling without changing what it addresses,
 * and that RemoveDotSegments resolves "." and ".." in a path.
 */
#include "remote/url_normalization.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(NormalizeRequestUrl, KeepsMeaningWhileNormalising) {
    struct Case {
        const char* given;
        const char* normal;
    };
    // Scheme and host are lowered, but the path keeps its case. An escaped dot counts as a dot: in
    // the second case ".." drops b and "%2e%2E" drops c. Escaped unreserved characters are
    // decoded, others only get upper-case hex.
    const Case cases[] = {
        {"HTTP://Server.LOCAL:8080/Api/Config", "http://server.local:8080/Api/Config"},
        {"http://h/a/./b/../c/%2e%2E/d", "http://h/a/d"},
        {"http://h/%7euser/%41%62", "http://h/~user/Ab"},
        {"http://h/p?q=%7e%2f%2b%3d%26%25", "http://h/p?q=~%2F%2B%3D%26%25"},
        // an escaped delimiter in a value stays escaped: "a&b" is one value, not two parameters
        {"http://h/api/machine/config?machine=a%26b%3Dc&token=x%2By", "http://h/api/machine/config?machine=a%26b%3Dc&token=x%2By"},
        {"http://h/a%2fb/../c", "http://h/c"},
        {"http://h/api/login?", "http://h/api/login?"},
        {"http://h", "http://h"},
        {"http://h/..", "http://h/"},
        {"http://h/a/b/..", "http://h/a/"},
        {"http://[::1]:80/x", "http://[::1]:80/x"},
    };
    for (const auto& c : cases) {
        const auto url = NormalizeRequestUrl(boost::urls::url_view(c.given));
        EXPECT_EQ(url.buffer(), c.normal) << c.given;
    }
}

TEST(RemoveDotSegments, FollowsTheRfcExamples) {
    EXPECT_EQ(RemoveDotSegments("/a/b/c/./../../g"), "/a/g");
    EXPECT_EQ(RemoveDotSegments("mid/content=5/../6"), "mid/6");
    // Going above the root is no error; the extra ".." segments vanish.
    EXPECT_EQ(RemoveDotSegments("/../../x"), "/x");
    EXPECT_EQ(RemoveDotSegments("/a/.."), "/");
    EXPECT_EQ(RemoveDotSegments(""), "");
}

}  // namespace
}  // namespace ovra
