// HTTP GET against a real server on 127.0.0.1: the request as the service expects it,
// redirects and cookies, the body byte for byte, empty text for every kind of failure, and a
// clear message where a server floods the client or libcurl is missing.
#include "net/HttpClient.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Error.h"
#include "net/TestServers.h"

namespace qg::net {
namespace {

using test::HttpRoute;
using test::HttpTestServer;
using ::testing::Contains;
using ::testing::Key;
using ::testing::Not;
using ::testing::StartsWith;
using Seconds = std::chrono::duration<double>;

// The message of the qg::Error that `body` throws; fails the test when it throws none.
template <typename Body>
std::string ErrorText(Body body) {
  try {
    body();
  } catch (const Error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error was thrown";
  return {};
}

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

TEST(HttpClientGet, RefusesABodyLargerThanAnyServicePage) {
  const std::string whole(kHttpMaxBody, 'p');
  HttpTestServer server({
      {"/whole", HttpRoute{200, whole}},
      {"/one-more", HttpRoute{200, whole + "!"}},
      // No stated length: the body is cut where it passes the limit.
      {"/endless", HttpRoute{200, "SERVICE:OK ", {}, "", 0, true}},
      // A stated length past the limit: refused before the body comes.
      {"/declared", HttpRoute{200, "x", {{"Content-Length", "5000000000"}}, "", 0, true}},
  });
  HttpClient client;
  EXPECT_EQ(client.Get(server.base() + "/whole"), whole);
  for (const char* path : {"/one-more", "/endless", "/declared"}) {
    const std::string url = server.base() + path;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorText([&] { client.Get(url); }),
              "The page " + url + " is larger than 64 KB and was not read");
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - start).count(), 10.0) << path;
  }
  EXPECT_EQ(client.Get(server.base() + "/whole"), whole);  // the client stays usable
}

TEST(HttpClientGet, AStopRequestEndsTheWaitWithinAboutASecond) {
  HttpTestServer server({{"/slow", HttpRoute{200, "late", {}, "", 30.0}}});
  HttpClient client;
  StopSource stop;
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.Stop();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.Get(server.base() + "/slow", stop.Token()), "");
  const double took = Seconds(std::chrono::steady_clock::now() - start).count();
  user.join();
  EXPECT_LT(took, 2.5);
}

TEST(HttpClientGet, AMissingLibcurlIsAClearMessageForTheRequest) {
  HttpClient client({}, "libqg-no-such-curl.so.4");
  const std::string url = "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/x";
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THAT(ErrorText([&] { client.Get(url); }),
                StartsWith("Cannot read the page " + url +
                           ": the HTTP library libqg-no-such-curl.so.4 could not be loaded ("));
  }
}

}  // namespace
}  // namespace qg::net
