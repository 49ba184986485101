// HTTP GET against a real server on 127.0.0.1: the request as the service expects it,
// redirects and cookies, the body byte for byte, and empty text for every kind of failure.
#include "net/HttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/TestServers.h"

namespace qg::net {
namespace {

using test::HttpRoute;
using test::HttpTestServer;
using ::testing::Contains;
using ::testing::Key;
using ::testing::Not;

TEST(HttpClientGet, SendsTheServiceHeadersAndNoCredentials) {
  HttpTestServer server({{"/page.htm", HttpRoute{200, "SERVICE:OK"}}});
  HttpClient client;
  EXPECT_EQ(client.Get(server.base() + "/page.htm"), "SERVICE:OK");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& headers = requests[0].headers;
  EXPECT_EQ(headers.at("User-Agent"), "Mozilla/3.0 (compatible; Tarvex)");
  EXPECT_EQ(headers.at("Accept"), "text/html, */*");
  EXPECT_EQ(headers.at("Content-Type"), "text/html");
  EXPECT_THAT(headers, Not(Contains(Key("Authorization"))));
}

TEST(HttpClientGet, ReturnsTheBodyByteForByte) {
  std::string body = "line\r\nnul:";
  body += '\0';
  body += "\xFF\x80 end";
  HttpTestServer server({{"/bytes", HttpRoute{200, body}}});
  HttpClient client;
  EXPECT_EQ(client.Get(server.base() + "/bytes"), body);
}

TEST(HttpClientGet, FollowsRedirectsAndKeepsCookiesForItsLife) {
  HttpTestServer server({
      {"/start",
       HttpRoute{302, "", {{"Location", "/landing"}, {"Set-Cookie", "qgsession=42; Path=/"}}}},
      {"/landing", HttpRoute{200, "landed"}},
      {"/members", HttpRoute{200, "welcome back", {}, "qgsession=42"}},
  });
  HttpClient client;
  EXPECT_EQ(client.Get(server.base() + "/members"), "");  // no cookie yet: 403
  EXPECT_EQ(client.Get(server.base() + "/start"), "landed");
  EXPECT_EQ(client.Get(server.base() + "/members"), "welcome back");
  // Another client is another run: it has not been given the cookie.
  HttpClient other;
  EXPECT_EQ(other.Get(server.base() + "/members"), "");
}

TEST(HttpClientGet, GivesEmptyTextOnEveryFailure) {
  HttpTestServer server({
      {"/error", HttpRoute{500, "internal trouble"}},
      {"/slow", HttpRoute{200, "too late", {}, "", 3.0}},
      {"/loop", HttpRoute{302, "", {{"Location", "/loop"}}}},
  });
  HttpClient client({std::chrono::milliseconds(1000), std::chrono::milliseconds(1000)});
  EXPECT_EQ(client.Get(server.base() + "/missing"), "");
  EXPECT_EQ(client.Get(server.base() + "/error"), "");
  EXPECT_EQ(client.Get(server.base() + "/slow"), "");
  EXPECT_EQ(client.Get(server.base() + "/loop"), "");
  EXPECT_EQ(client.Get("http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/x"), "");
  EXPECT_EQ(client.Get("not a url"), "");
  EXPECT_EQ(client.Get("file:///etc/passwd"), "");
  EXPECT_EQ(client.Get("http://user:secret@127.0.0.1:1/"), "");
}

}  // namespace
}  // namespace qg::net
