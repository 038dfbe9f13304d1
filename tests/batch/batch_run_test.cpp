#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "core/language_texts.h"
#include "test_util.h"

namespace velmora {
namespace {

// A client whose photos are names in memory: photo i reads "in/i" and writes the outputs its
// script gives; Process records the order things happened in.
class ScriptedClient : public BatchClient {
 public:
  struct Photo {
    BatchDecision::Step step = BatchDecision::Step::kProcess;
    QString reads;
    QStringList writes;
    int work_ms = 0;
    BatchResult result = BatchResult::Written();
    std::optional<RenamedOutput> renamed;
  };
  explicit ScriptedClient(std::vector<Photo> photos) : photos_(std::move(photos)) {}

  BatchDecision Decide(int i) override {
    decided_on_ = std::this_thread::get_id();
    BatchDecision d;
    d.step = photos_[i].step;
    d.reads = photos_[i].reads.isEmpty() ? QStringLiteral("/in/%1").arg(i) : photos_[i].reads;
    d.skip = SkipReason::kOtherOrientation;
    d.reason = QStringLiteral("/in/%1: no name").arg(i);
    for (const QString& w : photos_[i].writes) d.outputs.push_back({w, false});
    d.renamed = photos_[i].renamed;
    return d;
  }
  BatchResult Process(int i, const BatchDecision&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(photos_[i].work_ms));
    std::lock_guard lock(mutex_);
    finished_.push_back(i);
    return photos_[i].result;
  }

  std::vector<Photo> photos_;
  std::thread::id decided_on_;
  std::mutex mutex_;
  std::vector<int> finished_;
};

TEST(BatchRunTest, ReportsInPhotoOrderWhateverOrderWorkersFinish) {
  std::vector<ScriptedClient::Photo> photos(6);
  for (int i = 0; i < 6; ++i) {
    photos[i].writes = {QStringLiteral("/out/%1").arg(i)};
    photos[i].work_ms = (6 - i) * 15;  // earlier photos take longer
  }
  photos[2].result = BatchResult::Failed("/in/2: the picture is damaged");
  photos[3].result = BatchResult::Skipped(SkipReason::kExisting);
  photos[4].step = BatchDecision::Step::kSkipUnseen;
  ScriptedClient client(photos);
  std::vector<int> reported;
  QStringList failures;
  BatchCallbacks callbacks;
  callbacks.progress = [&](const BatchProgress& p) {
    EXPECT_EQ(std::this_thread::get_id(), client.decided_on_);
    reported.push_back(p.index);
  };
  callbacks.failed = [&](const Failure& f, const QString& line) { failures << f.Text() << line; };
  BatchRun run(3);
  const BatchSummary summary = run.Run(6, client, callbacks);
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 5}));
  EXPECT_EQ(failures, QStringList({"/in/2: the picture is damaged", "Exception: 2 = 2"}));
  EXPECT_EQ(summary.written, 3);
  EXPECT_EQ(summary.Skipped(SkipReason::kExisting), 1);
  EXPECT_EQ(summary.Skipped(SkipReason::kOtherOrientation), 1);
  EXPECT_EQ(summary.Line(), "3 written, 2 skipped (1 other orientation, 1 existing), 1 failed");
  EXPECT_FALSE(summary.stopped);
}

TEST(RemainingSecondsTest, ThePhotosLeftAtThePaceOfThoseFinishedOverTheWorkers) {
  struct Case {
    const char* name;
    RunPace pace;
    int seconds;
  };
  const Case cases[] = {
      {"nothing finished yet", {0, 0, 8, 10, 10, 100, 4}, -1},
      // 1 s a photo on 4 workers; 9 handed out, 90 undecided: 99 photos / 4 lanes.
      {"first photo of a hundred", {1'000'000'000, 1, 9, 10, 10, 100, 4}, 25},
      // Half of those decided were skipped: half of the undecided are counted.
      {"skips lower the share", {2'000'000'000, 2, 2, 8, 4, 48, 2}, 11},
      {"fewer photos than workers", {3'000'000'000, 3, 1, 4, 4, 4, 4}, 1},
      {"all done", {3'000'000'000, 3, 0, 3, 3, 3, 2}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RemainingSeconds(c.pace), c.seconds) << c.name;
}

TEST(BatchRunTest, TheEstimateWaitsForAMadePhotoAndCountsTheWorkersAtOnce) {
  // The first photo is left out at once; forty photos of 50 ms on four workers take half a
  // second, which an estimate from the first photo's time alone would take for two.
  std::vector<ScriptedClient::Photo> photos(41);
  photos[0].step = BatchDecision::Step::kSkip;
  for (int i = 1; i <= 40; ++i) photos[i].work_ms = 50;
  ScriptedClient client(photos);
  std::vector<int> estimates;
  BatchCallbacks callbacks;
  callbacks.progress = [&](const BatchProgress& p) { estimates.push_back(p.remaining_seconds); };
  BatchRun run(4);
  run.Run(41, client, callbacks);
  ASSERT_EQ(estimates.size(), 41u);
  EXPECT_EQ(estimates[0], -1);  // nothing made yet
  EXPECT_GE(estimates[1], 0);
  EXPECT_LE(estimates[1], 1);
  EXPECT_EQ(estimates.back(), 0);
}

TEST(BatchRunTest, APhotoReadingAnEarlierOutputWaitsForIt) {
  // Photo 1 reads what photo 0 writes; photo 0 is slow. Photo 2 is independent.
  std::vector<ScriptedClient::Photo> photos(3);
  photos[0].writes = {"/out/a"};
  photos[0].work_ms = 80;
  photos[1].reads = "/out/a";
  photos[1].writes = {"/out/b"};
  photos[2].writes = {"/out/c"};
  ScriptedClient client(photos);
  BatchRun run(3);
  run.Run(3, client);
  const auto pos = [&](int i) {
    return std::find(client.finished_.begin(), client.finished_.end(), i) -
           client.finished_.begin();
  };
  EXPECT_LT(pos(0), pos(1));
  EXPECT_LT(pos(2), pos(0));  // the independent photo did not wait
}

TEST(BatchRunTest, StopFinishesWhatWasDecidedAndReachesNoMore) {
  std::vector<ScriptedClient::Photo> photos(5);
  photos[2].step = BatchDecision::Step::kStop;  // Cancel in a question about photo 2
  ScriptedClient client(photos);
  BatchRun run(2);
  const BatchSummary summary = run.Run(5, client);
  EXPECT_EQ(summary.written, 2);
  EXPECT_EQ(summary.Skipped(SkipReason::kNotReached), 3);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.Line("would be written"),
            "2 would be written, 3 skipped (3 not reached), 0 failed");
}

TEST(BatchRunTest, TheSummaryNamesTheNumberedOutputsOfThePhotosWrittenInItsWords) {
  std::vector<ScriptedClient::Photo> photos(3);
  photos[1].renamed = RenamedOutput{"/b/x.jpg", "/out/x.jpg", "/out/x (2).jpg", "/a/x.jpg"};
  photos[2].renamed = RenamedOutput{"/c/x.jpg", "/out/x.jpg", "/out/x (3).jpg", "/a/x.jpg"};
  photos[2].result = BatchResult::Failed("/c/x.jpg: the picture is damaged");
  ScriptedClient client(photos);
  const BatchSummary summary = BatchRun(2).Run(3, client);
  ASSERT_EQ(summary.renamed.size(), 1u);  // the failed photo wrote nothing
  EXPECT_EQ(RenamedNote(summary.renamed[0]),
            "/b/x.jpg: written as /out/x (2).jpg; /out/x.jpg is the output of /a/x.jpg");

  // The window's language, English where a language file of an older version has no words.
  LanguageTexts dutch = LanguageTexts::FromContent(
      QString::fromUtf8(
          "[Headers]\n341=geschreven\n342=overgeslagen\n343=mislukt\n344=andere oriëntatie\n"
          "345=bestond al\n347=dezelfde naam\n")
          .toUtf8());
  const SummaryWords words = SummaryWordsIn(dutch);
  BatchSummary mixed;
  mixed.written = 2;
  mixed.skipped = {{SkipReason::kExisting, 1}, {SkipReason::kNotReached, 2}};
  EXPECT_EQ(mixed.Line(words),
            "2 geschreven, 3 overgeslagen (1 bestond al, 2 not reached), 0 mislukt");
  EXPECT_EQ(words.same_name, "dezelfde naam");
}

}  // namespace
}  // namespace velmora
