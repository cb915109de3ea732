// The data-control client against the test compositor, in both namings of the protocol: the
// text of each selection is read as the best text type on offer, a secret is passed over
// unread, quick successive copies are all seen, a silent owner and a huge text are bounded,
// and the client's own selection is offered and can be pasted.
#include "TestCompositor.h"

#include "ext-data-control-v1-client-protocol.h"
#include "platform/wayland/DataControlClient.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <mutex>
#include <unistd.h>

using namespace quorix;
using namespace quorix::test;
using quorix::wl::DataControlClient;
using quorix::wl::SelectionText;
using Kind = SelectionText::Kind;

namespace {

struct Naming {
    const char* Name;
    const wl_interface* Manager;
    const wl_interface* Device;
    const wl_interface* Source;
    const wl_interface* Offer;
};

const Naming kNamings[] = {
    {"ext_data_control_v1", &ext_data_control_manager_v1_interface,
     &ext_data_control_device_v1_interface, &ext_data_control_source_v1_interface,
     &ext_data_control_offer_v1_interface},
    {"zwlr_data_control_v1", &zwlr_data_control_manager_v1_interface,
     &zwlr_data_control_device_v1_interface, &zwlr_data_control_source_v1_interface,
     &zwlr_data_control_offer_v1_interface},
};

// A runtime folder of its own for the compositor's socket.
const std::string& RuntimeDir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/quorix-wl-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        ::setenv("XDG_RUNTIME_DIR", made, 1);
        return std::string(made);
    }();
    return dir;
}

class DataControlClientTest : public ::testing::TestWithParam<Naming> {
protected:
    void SetUp() override {
        RuntimeDir();
        const Naming& n = GetParam();
        Comp = std::make_unique<TestCompositor>(n.Manager, n.Device, n.Source, n.Offer);
        std::string why;
        auto connecting = std::async(std::launch::async, [&] {
            return DataControlClient::Connect(Comp->SocketName().c_str(), why);
        });
        Comp->PumpUntil([&] {
            return connecting.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        Client = connecting.get();
        ASSERT_TRUE(Client) << why;
        EXPECT_STREQ(n.Name, Client->ProtocolName());
        Client->Start([this](SelectionText t) {
            std::lock_guard<std::mutex> guard(Lock);
            Got.push_back(std::move(t));
        });
        ASSERT_TRUE(Comp->PumpUntil([&] { return Comp->HasDevice(); }));
    }
    void TearDown() override {
        Client.reset();
        Comp.reset();
    }

    // Waits until `count` selections were handed over; gives them.
    std::vector<SelectionText> WaitFor(std::size_t count, int ms = 4000) {
        Comp->PumpUntil(
            [&] {
                std::lock_guard<std::mutex> guard(Lock);
                return Got.size() >= count;
            },
            ms);
        std::lock_guard<std::mutex> guard(Lock);
        return Got;
    }

    std::unique_ptr<TestCompositor> Comp;
    std::unique_ptr<DataControlClient> Client;
    std::mutex Lock;
    std::vector<SelectionText> Got;
};

TestCompositor::Data Text(std::vector<std::string> types, const std::string& text) {
    TestCompositor::Data d;
    d.Types = std::move(types);
    for (const std::string& t : d.Types)
        d.Contents[t] = text;
    return d;
}

} // namespace

TEST_P(DataControlClientTest, ReadsTheBestTextTypeOnOffer) {
    struct Case {
        std::vector<std::string> Types;
        std::string Asked; // empty: nothing is read
        Kind What;
    };
    const Case cases[] = {
        {{"TEXT", "text/plain", "text/plain;charset=utf-8", "UTF8_STRING"},
         "text/plain;charset=utf-8",
         Kind::Text},
        {{"text/plain", "UTF8_STRING"}, "UTF8_STRING", Kind::Text},
        {{"text/html", "text/plain"}, "text/plain", Kind::Text},
        {{"image/png"}, "", Kind::NoText},
    };
    const std::string text = "見かけた ABC00001 太郎";
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Types.front());
        Comp->OfferSelection(Text(c.Types, text));
        const auto got = WaitFor(++n);
        ASSERT_EQ(n, got.size());
        EXPECT_EQ(c.What, got.back().What);
        EXPECT_EQ(c.What == Kind::Text ? text : "", got.back().Utf8);
        if (c.Asked.empty())
            EXPECT_TRUE(Comp->Received().empty() || Comp->Received().back() != c.Types.front());
        else
            EXPECT_EQ(c.Asked, Comp->Received().back());
    }
}

TEST_P(DataControlClientTest, PassesOverASecretUnread) {
    TestCompositor::Data secret =
        Text({"x-kde-passwordManagerHint", "text/plain;charset=utf-8"}, "password DEF67890");
    secret.Contents["x-kde-passwordManagerHint"] = "secret";
    Comp->OfferSelection(secret);
    auto got = WaitFor(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(Kind::Secret, got[0].What);
    EXPECT_EQ("", got[0].Utf8);
    EXPECT_EQ(std::vector<std::string>{"x-kde-passwordManagerHint"}, Comp->Received());

    // A hint of another value does not keep the text back.
    TestCompositor::Data plain = secret;
    plain.Contents["x-kde-passwordManagerHint"] = "public";
    Comp->OfferSelection(plain);
    got = WaitFor(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(Kind::Text, got[1].What);
    EXPECT_EQ("password DEF67890", got[1].Utf8);
}

TEST_P(DataControlClientTest, SeesEveryOneOfQuickCopies) {
    // Replaced before the client could have read the first: both are read, in order.
    Comp->OfferSelection(Text({"text/plain;charset=utf-8"}, "first ABC00001"));
    Comp->OfferSelection(Text({"text/plain;charset=utf-8"}, "second ABC00002"));
    const auto got = WaitFor(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("first ABC00001", got[0].Utf8);
    EXPECT_EQ("second ABC00002", got[1].Utf8);
}

TEST_P(DataControlClientTest, BoundsTheSizeAndTheWait) {
    const std::string huge(3 * DataControlClient::kReadBound, 'x');
    Comp->OfferSelection(Text({"text/plain;charset=utf-8"}, huge));
    auto got = WaitFor(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(Kind::Text, got[0].What);
    EXPECT_EQ(DataControlClient::kReadBound, got[0].Utf8.size());

    TestCompositor::Data silent = Text({"text/plain;charset=utf-8"}, "never sent");
    silent.Silent = true;
    Comp->OfferSelection(silent);
    got = WaitFor(2, DataControlClient::kReadMs + 3000);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(Kind::NoAnswer, got[1].What);

    // The next copy is read as usual.
    Comp->OfferSelection(Text({"text/plain;charset=utf-8"}, "after ABC00003"));
    got = WaitFor(3);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("after ABC00003", got[2].Utf8);
}

TEST_P(DataControlClientTest, OffersItsOwnSelectionForPasting) {
    Comp->OfferSelection(Text({"text/plain;charset=utf-8"}, "before"));
    ASSERT_EQ(1u, WaitFor(1).size());
    EXPECT_EQ(0u, WaitFor(1)[0].Generation);

    const std::string own = "ABC00002 花子";
    EXPECT_EQ(1u, Client->SetSelection(own));
    ASSERT_TRUE(Comp->PumpUntil([&] { return Comp->ClientSelected(); }));
    // Its own selection comes back to the client too, counted after its own copy.
    const auto got = WaitFor(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(own, got[1].Utf8);
    EXPECT_EQ(1u, got[1].Generation);
    const std::vector<std::string> types = Comp->ClientTypes();
    for (const char* t : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(types.end(), std::find(types.begin(), types.end(), t));
        EXPECT_EQ(own, Comp->PasteClient(t));
    }

    // Replaced by another program's copy, the client's selection is given up.
    Comp->OfferSelection(Text({"text/plain;charset=utf-8"}, "theirs"));
    EXPECT_EQ("theirs", WaitFor(3).back().Utf8);
    EXPECT_FALSE(Comp->ClientSelected());
}

INSTANTIATE_TEST_SUITE_P(BothNamings, DataControlClientTest, ::testing::ValuesIn(kNamings),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DataControlClientConnect, SaysWhyWithoutACompositor) {
    RuntimeDir();
    std::string why;
    EXPECT_EQ(nullptr, DataControlClient::Connect("quorix-no-such-display", why));
    EXPECT_FALSE(why.empty());
}
