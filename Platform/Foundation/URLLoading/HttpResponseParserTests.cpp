#include "Platform/Foundation/URLLoading/HttpResponseParser.h"

#include <gtest/gtest.h>

namespace
{
struct Collected : HttpResponseParser::Receiver
{
    int heads = 0;
    HttpResponseHead head;
    std::string body;
    void OnHead(const HttpResponseHead& h) override
    {
        ++heads;
        head = h;
    }
    void OnBody(const uint8_t* bytes, size_t count) override
    {
        body.append(reinterpret_cast<const char*>(bytes), count);
    }
};

struct Result
{
    bool fed;
    bool closed;
    Collected collected;
};

// Feeds the text in pieces of `step` bytes, then closes.
Result Parse(const std::string& text, size_t step, bool head = false)
{
    HttpResponseParser parser(head);
    Result result{true, false, {}};
    for (size_t i = 0; i < text.size() && result.fed; i += step)
        result.fed = parser.Feed(reinterpret_cast<const uint8_t*>(text.data()) + i, std::min(step, text.size() - i),
                                 result.collected);
    result.closed = result.fed && parser.FinishAtClose();
    return result;
}
} // namespace

TEST(HttpResponseParser, ReadsBodiesOfEveryFramingInAnyPieces)
{
    struct Case
    {
        const char* name;
        std::string text;
        int status;
        std::string body;
        int64_t length;
    };
    const Case cases[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX: y\r\n\r\nhelloEXTRA", 200, "hello", 5},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n",
         200, "abc0123456789", -1},
        {"to close", "HTTP/1.0 200 OK\r\n\r\nall of it", 200, "all of it", -1},
        {"interim first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 201, "ok",
         2},
        {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", 204, "", 9},
        {"bare LF", "HTTP/1.1 404 Not Found\nContent-Length: 1\n\nx", 404, "x", 1},
        {"no reason", "HTTP/1.1 302\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", 302, "", 0},
    };
    for (const Case& c : cases)
        for (size_t step : {size_t(1), size_t(7), c.text.size()})
        {
            const Result r = Parse(c.text, step);
            EXPECT_TRUE(r.fed && r.closed) << c.name << " step " << step;
            EXPECT_EQ(r.collected.heads, 1) << c.name;
            EXPECT_EQ(r.collected.head.statusCode, c.status) << c.name;
            EXPECT_EQ(r.collected.body, c.body) << c.name;
            EXPECT_EQ(r.collected.head.contentLength, c.length) << c.name;
        }
    const Result head = Parse("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", 5, true);
    EXPECT_TRUE(head.closed) << "a response to HEAD has no body";
    EXPECT_EQ(*head.collected.head.Find("content-length"), "100");
}

TEST(HttpResponseParser, RefusesMalformedResponsesAndEarlyCloses)
{
    const std::string tooLong = "HTTP/1.1 200 OK\r\nX: " + std::string(HttpResponseParser::kMaxLine, 'a') + "\r\n\r\n";
    std::string many = "HTTP/1.1 200 OK\r\n";
    for (size_t i = 0; i <= HttpResponseParser::kMaxHeaderCount; ++i)
        many += "X" + std::to_string(i) + ": v\r\n";
    many += "\r\n";
    const std::string cases[] = {
        "HTTP/2 200 OK\r\n\r\n",
        "HTTP/1.1 2000 OK\r\n\r\n",
        "HTTP/1.1 099 Low\r\n\r\n",
        "HTTP/1.1 200 OK\r\nno colon\r\n\r\n",
        "HTTP/1.1 200 OK\r\nBad Name: v\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
        "HTTP/1.1 200 OK\r\nContent-Le",
        "",
        tooLong,
        many,
    };
    for (const std::string& text : cases)
    {
        const Result r = Parse(text, 3);
        EXPECT_FALSE(r.fed && r.closed) << text.substr(0, 80);
    }
}
