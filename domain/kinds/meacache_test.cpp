#include "domain/kinds/meacache.h"

#include <gtest/gtest.h>

#include "domain/kinds/balancing.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/kinds724.h"
#include "domain/kinds/meaencode_testutil.h"

using namespace meatest;

namespace {

TEST(MeaCache, SameRecordAndTypeGiveTheSameObject) {
  CRVXMeaManager cache;
  CMeaRecord record;
  RecordInit(record, eDeviceKind724V41, kKind724Total, 38);
  CRVXMea* first = cache.MeaGet(&record, kMeaTypeVelocity);
  ASSERT_NE(first, nullptr);
  first->selectedItem = 5;  // fields set on the object persist while it is reused
  CRVXMea* again = cache.MeaGet(&record, kMeaTypeVelocity);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->selectedItem, 5);
  EXPECT_EQ(cache.MeaFind(&record, kMeaTypeVelocity), first);
  // Another type for the same device type code replaces the object.
  CRVXMea* other = cache.MeaGet(&record, kMeaTypeAcceleration);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->meaType, kMeaTypeAcceleration);
  EXPECT_EQ(other->selectedItem, 0);
  EXPECT_EQ(cache.slots[eDeviceKind724V41], other);
}

TEST(MeaCache, TheDeviceKindDecidesWhetherTheObjectIsReused) {
  // The same record structure re-read with another device kind of the same family gets an object
  // of that kind: a one-channel spectrum ('C') and a two-channel one ('M'), a model 2860 overall
  // value in acceleration and in velocity.
  CRVXMeaManager cache;
  CMeaRecord record;
  RecordInit(record, eDeviceKind613V50, 'C', 64);
  auto* one = dynamic_cast<CRVXMeaFourierTransform*>(cache.MeaGet(&record, kMeaTypeFFT));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->channelCount, 1);
  record.deviceKind = 'M';
  EXPECT_EQ(cache.MeaFind(&record, kMeaTypeFFT), nullptr);
  auto* two = dynamic_cast<CRVXMeaFourierTransform*>(cache.MeaGet(&record, kMeaTypeFFT));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->channelCount, 2);
  EXPECT_EQ(cache.MeaGet(&record, kMeaTypeFFT), two);

  // 'I' and 'N': one- and two-channel time signals.
  record.deviceKind = 'I';
  CRVXMea* timing = cache.MeaGet(&record, kMeaTypeTiming);
  record.deviceKind = 'N';
  EXPECT_EQ(cache.MeaFind(&record, kMeaTypeTiming), nullptr);
  CRVXMea* timing2 = cache.MeaGet(&record, kMeaTypeTiming);
  EXPECT_NE(timing2, nullptr);
  EXPECT_EQ(cache.MeaFind(&record, kMeaTypeTiming), timing2);
  (void)timing;

  // A kind that makes no object empties the slot.
  record.deviceKind = 'Z';
  EXPECT_EQ(cache.MeaGet(&record, kMeaTypeTiming), nullptr);
  EXPECT_EQ(cache.slots[eDeviceKind613V50], nullptr);
}

TEST(MeaCache, Model724BalancingIsMadeAnewEveryTime) {
  CRVXMeaManager cache;
  CMeaRecord record;
  RecordInit(record, eDeviceKind724V30, kKind724Balancing1, 82);
  CRVXMea* first = cache.MeaGet(&record, kMeaTypeBalancing);
  ASSERT_NE(first, nullptr);
  first->selectedItem = 1;
  CRVXMea* second = cache.MeaGet(&record, kMeaTypeBalancing);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->selectedItem, 0);
  EXPECT_EQ(second->offsetShift, 19);
  // The model 613 balancing object is reused.
  CMeaRecord r613;
  RecordInit(r613, eDeviceKind613V50, 'D', 512);
  CRVXMea* b613 = cache.MeaGet(&r613, kMeaTypeBalancing);
  ASSERT_NE(b613, nullptr);
  EXPECT_EQ(cache.MeaGet(&r613, kMeaTypeBalancing), b613);
}

TEST(MeaCache, RecordsWithoutKindsGiveNull) {
  CRVXMeaManager cache;
  EXPECT_EQ(cache.MeaGet(nullptr, 0), nullptr);
  for (uint16_t code : {7, 8, 9, 19, 65535}) {
    CMeaRecord record;
    RecordInit(record, code, 1, 38);
    EXPECT_EQ(cache.MeaGet(&record, 0), nullptr) << code;
    EXPECT_EQ(cache.MeaFind(&record, 0), nullptr);
  }
  for (CRVXMea* slot : cache.slots) EXPECT_EQ(slot, nullptr);
}

TEST(MeaCache, RecordStructuresShareTheSlotOfTheirCode) {
  CRVXMeaManager cache;
  CMeaRecord a, b;
  RecordInit(a, eDeviceKind2860V21, 2, 17);
  RecordInit(b, eDeviceKind2860V21, 2, 17);
  CRVXMea* ma = cache.MeaGet(&a, kMeaTypeVelocity);
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(ma->record, &a);
  CRVXMea* mb = cache.MeaGet(&b, kMeaTypeVelocity);
  ASSERT_NE(mb, nullptr);
  EXPECT_EQ(mb->record, &b);
  EXPECT_EQ(cache.MeaFind(&a, kMeaTypeVelocity), nullptr);
  // Other codes keep their own slots.
  CMeaRecord c;
  RecordInit(c, eDeviceKind2860V22, 2, 17);
  CRVXMea* mc = cache.MeaGet(&c, kMeaTypeVelocity);
  EXPECT_EQ(cache.MeaFind(&b, kMeaTypeVelocity), mb);
  EXPECT_EQ(cache.slots[eDeviceKind2860V22], mc);
  cache.Clear();
  for (CRVXMea* slot : cache.slots) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(cache.MeaFind(&c, kMeaTypeVelocity), nullptr);
}

TEST(MeaCache, FactoryOfAnUnknownFamilyEmptiesTheSlot) {
  CMeaRecord record;
  RecordInit(record, eDeviceKind724V41, kKind724Total, 38);
  CRVXMea* slot = nullptr;
  ASSERT_EQ(CRVXMea::MeaCreate(&record, &slot, kMeaTypeVelocity), kMeaCreated);
  ASSERT_NE(slot, nullptr);
  record.deviceType = 7;
  EXPECT_EQ(CRVXMea::MeaCreate(&record, &slot, kMeaTypeVelocity), kMeaNotCreated);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(CRVXMea::MeaCreate(nullptr, &slot, 0), kMeaNotCreated);
  EXPECT_EQ(CRVXMea::MeaCreate(&record, nullptr, 0), kMeaNotCreated);
  // Each family factory refuses a record of another family.
  record.deviceType = eDeviceKind2860V21;
  EXPECT_EQ(CRVXMea::MeaCreateD724(&record, &slot, kMeaTypeVelocity), kMeaNotCreated);
  record.deviceType = eDeviceKind724V41;
  EXPECT_EQ(CRVXMea::MeaCreateD2860(&record, &slot, kMeaTypeVelocity), kMeaNotCreated);
  EXPECT_EQ(slot, nullptr);
}

// --- The pane's current kind object ---

CRVXMeaManager* g_PaneCache = nullptr;
CMeaRecord* g_PaneRecord = nullptr;
int32_t g_PaneType = 0;
int g_FinderCalls = 0;

// Stands for the application's series: its cache, its current record and type.
CRVXMea* PaneFinder() {
  ++g_FinderCalls;
  return g_PaneCache ? g_PaneCache->MeaFind(g_PaneRecord, g_PaneType) : nullptr;
}

TEST(MeaCache, Model613BalancingComputesForItsOwnCurrentRun) {
  CRVXMeaManager series;
  CMeaRecord current;
  RecordInit(current, eDeviceKind613V50, 'D', 512);
  current.raw.data[10] = 1;
  // Mass 10 g at 0 degrees; P = 1, T = 2; final run 3 = 0.5 + 0i, the others 0.
  current.raw.data[24] = 0x21, current.raw.data[25] = 0x00, current.raw.data[26] = 0x01;  // 100 / 10
  Float32Put(current.raw.data + 42 + 4 * 1, 1.0);
  Float32Put(current.raw.data + 42 + 4 * 4, 2.0);
  Float32Put(current.raw.data + 42 + 4 * (3 * 3 + 7), 0.5);
  auto* pane = dynamic_cast<CRVXMeaBalancing*>(series.MeaGet(&current, kMeaTypeBalancing));
  ASSERT_NE(pane, nullptr);

  PaneKindFinder previous = PaneKindFinderSet(nullptr);
  double r[8];
  pane->RunBoundsSet(0, pane->FinalRunLastGet());
  EXPECT_EQ(pane->RunCurrentSet(0), 0);
  ASSERT_EQ(pane->SolutionCompute(r), 1);
  EXPECT_DOUBLE_EQ(r[0], -10.0);
  EXPECT_EQ(r[2], 0.0);

  g_PaneCache = &series;
  g_PaneRecord = &current;
  g_PaneType = kMeaTypeBalancing;
  PaneKindFinderSet(PaneFinder);
  // The pane's object solves for the run set on it; the pane is not asked.
  EXPECT_EQ(pane->RunCurrentSet(3), 3);
  g_FinderCalls = 0;
  ASSERT_EQ(pane->SolutionCompute(r), 1);
  EXPECT_EQ(g_FinderCalls, 0);
  EXPECT_DOUBLE_EQ(r[2], -5.0);
  EXPECT_EQ(series.slots[eDeviceKind613V50], pane);

  // Another object of the same measurement (a report's own cache) solves for its own run, whatever
  // the pane's object has set.
  CRVXMeaManager report;
  CMeaRecord copy;
  RecordInit(copy, eDeviceKind613V50, 'D', 512);
  std::memcpy(copy.raw.data, current.raw.data, 512);
  auto* other = dynamic_cast<CRVXMeaBalancing*>(report.MeaGet(&copy, kMeaTypeBalancing));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->SolutionCompute(r), 1);
  EXPECT_EQ(r[2], 0.0);
  other->RunBoundsSet(0, 9);
  other->RunCurrentSet(13);  // above the upper bound: the lower one
  ASSERT_EQ(other->SolutionCompute(r), 1);
  EXPECT_EQ(r[2], 0.0);
  other->RunCurrentSet(-1);  // below the lower bound: the upper one, run 9 (zero vector)
  EXPECT_EQ(other->RunCurrentGet(), 9);
  other->RunCurrentSet(3);
  ASSERT_EQ(other->SolutionCompute(r), 1);
  EXPECT_DOUBLE_EQ(r[2], -5.0);
  PaneKindFinderSet(previous);
  g_PaneCache = nullptr;
}

}  // namespace
