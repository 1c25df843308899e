/*
 * Checks an intrusive chain, a zeroed array, a buffer of owned elements, a 64-bit flag set and
 * bounded field copies against literal results, mostly through tables of cases. The chain tests
 * build heap nodes with ChainMake and read their order with Chain, while destructors append ids to
 * a log that shows how many nodes died and in which order. The buffer tests fill with LinesMake
 * and read back with Frequencies. Tests of exhausted memory share the global g_MemoryFailAfter: 0
 * makes the next allocation fail, and it must stand at -1 again before anything else allocates.
 */
#include "foundation/base/list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// TListAuto

// An element that reports its deletion into a shared log.
class CNode : public TListAuto<CNode, int> {
 public:
  CNode(char id, std::string* log) : m_id(id), m_log(log) {}
  ~CNode() override {
    // A null log keeps the deletion silent, as for the nodes that live on the stack.
    if (m_log) m_log->push_back(m_id);
  }
  char Id() const { return m_id; }

 private:
  char m_id;
  // Not owned. The string must outlive the node, because the destructor writes to it.
  std::string* m_log;
};

// The ids of the chain of node from its first element, checking the back links on the way.
std::string Chain(CNode* node) {
  std::string ids;
  CNode* before = nullptr;
  // Starting from ItemFirst lets a caller pass any member of the chain, but not null.
  for (CNode* p = node->ItemFirst(); p; p = p->next) {
    // The first element must have a null back link. A mismatch does not stop the walk, so the
    // caller still gets the full order to compare.
    EXPECT_EQ(p->previous, before) << "at " << p->Id();
    ids += p->Id();
    before = p;
  }
  return ids;
}

// A chain of new elements with the given ids; returns the first.
CNode* ChainMake(const char* ids, std::string* log) {
  // Stays null for an empty ids string, so the caller then gets null.
  CNode* first = nullptr;
  CNode* last = nullptr;
  for (const char* c = ids; *c; ++c) {
    CNode* n = new CNode(*c, log);
    if (last) {
      last->ListInsertAfter(n);
    } else {
      first = n;
    }
    last = n;
  }
  return first;
}

TEST(TListAuto, SingleElement) {
  CNode a('a', nullptr);
  EXPECT_EQ(a.ItemCount(), 1);
  EXPECT_EQ(a.ItemFirst(), &a);
  EXPECT_EQ(a.ItemLast(), &a);
  // The result counts the element itself, so a lone one gives 1 although nothing is deleted. That
  // also makes a stack object usable here.
  EXPECT_EQ(a.OthersDelete(), 1);
  EXPECT_EQ(a.ListInsertAfter(nullptr), nullptr);
}

TEST(TListAuto, InsertAfterTable) {
  struct Case {
    const char* a;
    int32_t at;  // position in a of the element to insert behind
    const char* b;
    int32_t from;  // position in b of the element passed
    const char* result;
  };
  // In the last row the chain xyz is passed by its z and goes behind the 2 of 123, which gives
  // 12xyz3.
  const Case cases[] = {
      {"12", 0, "xy", 0, "1xy2"},  // B1-B2 behind A1 of A1-A2
      {"12", 0, "xy", 1, "1xy2"},  // any member of the other chain brings the whole chain
      {"12", 1, "xy", 0, "12xy"},  // behind the last
      {"1", 0, "x", 0, "1x"},     {"123", 1, "xyz", 2, "12xyz3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    std::string log;
    CNode* a = ChainMake(c.a, &log);
    CNode* b = ChainMake(c.b, &log);
    CNode* at = a;
    for (int32_t i = 0; i < c.at; ++i) at = at->next;
    CNode* from = b;
    for (int32_t i = 0; i < c.from; ++i) from = from->next;
    // Taken before the insertion: afterwards ItemLast would give the end of the joined chain, in
    // the first row the 2 instead of the y.
    CNode* bLast = b->ItemLast();
    EXPECT_EQ(at->ListInsertAfter(from), bLast);
    EXPECT_EQ(Chain(a), c.result);
    EXPECT_EQ(a->ItemCount(), static_cast<int32_t>(strlen(c.result)));
    // The two chains are one by now, so this single call frees both; deleting b as well would free
    // its nodes twice.
    EXPECT_EQ(CNode::ListDelete(&a), static_cast<int32_t>(strlen(c.result)));
    EXPECT_EQ(log.size(), strlen(c.result));
  }
}

TEST(TListAuto, DeletingAnElementUnlinksIt) {
  std::string log;
  CNode* a = ChainMake("abc", &log);
  CNode* b = a->next;
  delete b;
  EXPECT_EQ(Chain(a), "ac");
  // Fetched while a still exists, since its links cannot be read once it is deleted.
  CNode* c = a->next;
  delete a;  // the first
  EXPECT_EQ(Chain(c), "c");
  EXPECT_EQ(c->previous, nullptr);
  delete c;
  EXPECT_EQ(log, "bac");
}

TEST(TListAuto, OthersDeleteFromLastTowardsFirst) {
  std::string log;
  CNode* a = ChainMake("abcd", &log);
  CNode* b = a->next;
  // Returns 4 for three deletions, as b is counted too. The elements behind b go first, from the
  // end (d, c), then the one before it (a).
  EXPECT_EQ(b->OthersDelete(), 4);
  EXPECT_EQ(log, "dca");  // b itself stays, unlinked
  EXPECT_EQ(b->previous, nullptr);
  EXPECT_EQ(b->next, nullptr);
  delete b;
}

TEST(TListAuto, ListDeleteTable) {
  struct Case {
    const char* ids;
    int32_t head;  // position of the element the head points at
  };
  const Case cases[] = {{"abc", 0}, {"abc", 1}, {"abc", 2}, {"a", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ids << " " << c.head);
    std::string log;
    CNode* head = ChainMake(c.ids, &log);
    for (int32_t i = 0; i < c.head; ++i) head = head->next;
    // The whole chain goes even when the head points into its middle: position 2 of abc still
    // gives 3. The call takes the address of the head so that it can set it to null.
    EXPECT_EQ(CNode::ListDelete(&head), static_cast<int32_t>(strlen(c.ids)));
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(log.size(), strlen(c.ids));
  }
  CNode* none = nullptr;
  EXPECT_EQ(CNode::ListDelete(&none), 0);
  EXPECT_EQ(CNode::ListDelete(nullptr), 0);
}

TEST(TListAuto, UnlinkAndPosition) {
  std::string log;
  CNode* a = ChainMake("abcd", &log);
  CNode* c = a->next->next;
  CNode outsider('z', nullptr);
  struct Case {
    CNode* node;
    const CNode* target;
    int32_t position;
  };
  // Positions count from 1 at the first element of the chain, whichever member is passed as node:
  // starting from c, a is still at 1. A target outside the chain, or a null on either side, gives
  // 0.
  const Case cases[] = {
      {a, a, 1},         {c, a, 1},       {a, c, 3},       {c->next, c->next, 4},
      {a, &outsider, 0}, {nullptr, a, 0}, {a, nullptr, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(CNode::ItemPositionGet(k.node, k.target), k.position);
  // Unlinking does not delete. The test still owns c and deletes it itself, which is why the final
  // ListDelete counts 3 and not 4.
  CNode::ItemUnlink(c);
  EXPECT_EQ(Chain(a), "abd");
  EXPECT_EQ(c->previous, nullptr);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(CNode::ItemPositionGet(a, c), 0);
  CNode::ItemUnlink(c);  // unlinked already: nothing
  CNode::ItemUnlink(nullptr);
  delete c;
  EXPECT_EQ(CNode::ListDelete(&a), 3);
}

// ---------------------------------------------------------------------------------------------------------
// TArray

struct CView16 {
  // The members have no initializers, so the zeros the tests find are the work of TArray.
  int32_t a;
  int32_t b;
  int32_t c;
  int32_t d;
};

TEST(TArray, EmptyCounts) {
  for (long n : {0L, -1L, LONG_MIN}) {
    TArray<CView16, long> array(n);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.count, 0);
  }
}

TEST(TArray, ElementsAreZeroed) {
  TArray<CView16, long> views(5);
  ASSERT_NE(views.data, nullptr);
  EXPECT_EQ(views.count, 5);
  for (long i = 0; i < views.count; ++i) {
    // The OR is 0 only when all four members are 0, so one check covers the element.
    EXPECT_EQ(views.data[i].a | views.data[i].b | views.data[i].c | views.data[i].d, 0);
  }
  TArray<unsigned char, long> bytes(3);
  EXPECT_EQ(bytes.count, 3);
  EXPECT_EQ(bytes.data[0] | bytes.data[1] | bytes.data[2], 0);
}

TEST(TArray, ThrowsItsResultWhenMemoryRunsOut) {
  using CViews = TArray<CView16, long>;
  // The byte size overflows: the request fails before any allocation.
  try {
    CViews views(LONG_MAX);
    FAIL() << "no exception";
  } catch (CViews::CResult::E e) {
    // What is thrown is the enum value itself; the cast allows comparison with an unsigned literal
    // whose top bit is set.
    EXPECT_EQ(static_cast<uint32_t>(e), 0x80000002u);
  }
  // The allocation itself fails.
  g_MemoryFailAfter = 0;
  EXPECT_THROW(CViews views(4), CViews::CResult::E);
  // A failed allocation already leaves the counter at -1, as the nothrow test checks. Setting it
  // here keeps a pending failure from hitting a later allocation if the constructor never asked
  // for memory.
  g_MemoryFailAfter = -1;
  using CBytes = TArray<unsigned char, long>;
  g_MemoryFailAfter = 0;
  EXPECT_THROW(CBytes bytes(4), CBytes::CResult::E);
  g_MemoryFailAfter = -1;
}

TEST(TArray, TheNothrowArrayIsEmptyWhenMemoryRunsOut) {
  using CViews = TArray<CView16, long>;
  {
    // Passing std::nothrow selects the constructor that reports failure by null data and a count
    // of 0 instead of an exception.
    CViews views(3, std::nothrow);
    ASSERT_NE(views.data, nullptr);
    EXPECT_EQ(views.count, 3);
    EXPECT_EQ(views.data[2].a | views.data[2].d, 0);
  }
  for (long n : {0L, -1L, LONG_MAX}) {
    CViews views(n, std::nothrow);
    EXPECT_EQ(views.data, nullptr);
    EXPECT_EQ(views.count, 0);
  }
  g_MemoryFailAfter = 0;
  {
    CViews views(4, std::nothrow);
    EXPECT_EQ(views.data, nullptr);
    EXPECT_EQ(views.count, 0);
  }
  // The counter moves from 0 to -1 only when an allocation is attempted, which tells this failure
  // from a request refused beforehand.
  EXPECT_EQ(g_MemoryFailAfter, -1) << "the allocation was asked for";
}

// ---------------------------------------------------------------------------------------------------------
// TBufferUnitPtr

struct CLine {
  double frequency = 0.0;
  double alarm = 0.0;
  double warning = 0.0;
  uint8_t flags = 0;
  // Owned by the line and null until someone sets it, so users must check it first.
  std::unique_ptr<CStr> name;
  void Reset() {
    frequency = alarm = warning = 0.0;
    flags = 0;
    // Empties the text but keeps the CStr object, so pointers to it stay valid across a reset.
    if (name) name->BufferClear(0);
  }
};

using CLines = TBufferUnitPtr<CLine, CBufferUnit>;

// A list of n lines whose frequencies are 0, 1, 2, ... and whose names are "n0", "n1", ...
void LinesMake(CLines& lines, int32_t n) {
  // Numbering restarts at 0 on each call, even when lines already holds elements; the new ones go
  // behind those.
  for (int32_t i = 0; i < n; ++i) {
    CLine* line = lines.ItemInsert(-1);
    // A failed assertion leaves only this helper; the calling test runs on with fewer lines.
    ASSERT_NE(line, nullptr);
    line->frequency = i;
    line->name.reset(new CStr(("n" + std::to_string(i)).c_str(), -1));
  }
}

// The frequencies in slot order.
std::vector<int> Frequencies(CLines& lines) {
  std::vector<int> f;
  // ItemGet creates an element for an empty slot, so this read can change the list. The cast loses
  // nothing, as the tests use small whole frequencies.
  for (int32_t i = 0; i < lines.ItemCount(); ++i) f.push_back(static_cast<int>(lines.ItemGet(i)->frequency));
  return f;
}

TEST(TBufferUnitPtr, Construction) {
  CLines lines;
  // The buffer stores pointers, so a unit is the size of a pointer and not of a CLine.
  EXPECT_EQ(lines.unit, static_cast<int32_t>(sizeof(CLine*)));
  EXPECT_EQ(lines.ItemCount(), 0);
  EXPECT_EQ(lines.ItemSlot(0), nullptr);
  EXPECT_EQ(lines.ItemGet(-1), nullptr);
}

TEST(TBufferUnitPtr, NegativeIndexCountsFromTheEnd) {
  CLines lines;
  LinesMake(lines, 3);
  struct Case {
    int32_t index;
    int32_t slot;  // the slot reached; -1: none
  };
  // With three elements, -2 gives 3 - 2 + 1 = 2, the last slot, and -1 gives 3, which is no
  // element but the place where an insertion appends. -5 gives -1, which is raised to 0.
  const Case cases[] = {
      {0, 0},  {2, 2},  {3, -1}, {-1, -1},        // -1 is behind the last element: no slot
      {-2, 2},                                    // count + n + 1
      {-3, 1}, {-4, 0}, {-5, 0}, {INT32_MIN, 0},  // still negative: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CLine** slot = lines.ItemSlot(c.index);
    if (c.slot < 0) {
      EXPECT_EQ(slot, nullptr);
      EXPECT_EQ(lines.ItemGet(c.index), nullptr);
    } else {
      EXPECT_EQ(slot, reinterpret_cast<CLine**>(lines.data) + c.slot);
      // LinesMake gave slot i the frequency i, so the frequency identifies the slot.
      EXPECT_EQ(lines.ItemGet(c.index)->frequency, c.slot);
    }
  }
}

TEST(TBufferUnitPtr, InsertTable) {
  struct Case {
    int32_t index;
    std::vector<int> order;  // frequencies after inserting a line of frequency 9
  };
  // Negative indexes follow the same rule as in ItemSlot, but here an index equal to the count is
  // valid and appends. -9 gives 3 - 9 + 1 = -5, raised to 0, so the line goes to the front.
  const Case cases[] = {
      {-1, {0, 1, 2, 9}},  // appends
      {-2, {0, 1, 9, 2}},  // before the last
      {0, {9, 0, 1, 2}},  {1, {0, 9, 1, 2}}, {3, {0, 1, 2, 9}},
      {-9, {9, 0, 1, 2}}, {4, {0, 1, 2}},  // past the end: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CLines lines;
    LinesMake(lines, 3);
    CLine* line = lines.ItemInsert(c.index);
    // Four expected entries mean the insertion succeeds; three mean it is refused with null.
    EXPECT_EQ(line != nullptr, c.order.size() == 4);
    if (line) {
      EXPECT_EQ(line->frequency, 0.0);  // zeroed
      EXPECT_EQ(line->flags, 0);
      EXPECT_EQ(line->name.get(), nullptr);
      line->frequency = 9;
    }
    EXPECT_EQ(Frequencies(lines), c.order);
  }
}

TEST(TBufferUnitPtr, InsertGrowthAndFailure) {
  CLines lines;
  LinesMake(lines, 2);
  EXPECT_EQ(lines.capacity, 2 * lines.unit);  // grows by one slot when full
  // Drops the two lines and leaves eight slots, none used. Five lines and then three fill them
  // exactly, so the ninth is the first to need more room.
  ASSERT_NE(lines.UnitsAlloc(8, 0), nullptr);
  LinesMake(lines, 5);
  uint8_t* array = lines.data;
  LinesMake(lines, 3);
  EXPECT_EQ(lines.data, array);  // room enough: no reallocation
  EXPECT_EQ(lines.capacity, 8 * lines.unit);
  LinesMake(lines, 1);
  EXPECT_EQ(lines.capacity, 9 * lines.unit);
  g_MemoryFailAfter = 0;
  EXPECT_EQ(lines.ItemInsert(-1), nullptr);
  g_MemoryFailAfter = -1;
  // A failed insertion must leave the count as it was.
  EXPECT_EQ(lines.ItemCount(), 9);
}

TEST(TBufferUnitPtr, ItemsDeleteTable) {
  struct Case {
    int32_t size;
    int32_t first;
    int32_t count;
    int32_t result;
    std::vector<int> left;
  };
  // A count of -1 means up to the end, and the result is the number really deleted: 5 elements
  // from slot 2 lose slots 2, 3 and 4. A first of -9 with 4 elements is raised to 0, so the first
  // two go.
  const Case cases[] = {
      {4, 1, 1, 1, {0, 2, 3}},     {5, 2, -1, 3, {0, 1}},     // to the end
      {4, 0, -1, 4, {}},           {4, 3, 10, 1, {0, 1, 2}},  // cut at the end
      {4, -2, 1, 1, {0, 1, 2}},                               // -2 is the last element
      {4, -1, 1, 0, {0, 1, 2, 3}},                            // behind the last: nothing
      {4, -9, 2, 2, {2, 3}},       {4, 1, 0, 0, {0, 1, 2, 3}}, {4, 4, 1, 0, {0, 1, 2, 3}}, {0, 0, -1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.first << " " << c.count);
    CLines lines;
    LinesMake(lines, c.size);
    EXPECT_EQ(lines.ItemsDelete(c.first, c.count), c.result);
    EXPECT_EQ(Frequencies(lines), c.left);
  }
}

TEST(TBufferUnitPtr, ItemGetFillsEmptySlots) {
  CLines lines;
  ASSERT_NE(lines.UnitsAlloc(4, 2), nullptr);
  EXPECT_EQ(lines.ItemCount(), 2);
  // ItemSlot shows the null pointer without filling it, so this check has to come before ItemGet.
  // Slots counted as used may be empty.
  EXPECT_EQ(*lines.ItemSlot(1), nullptr);
  CLine* line = lines.ItemGet(1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(*lines.ItemSlot(1), line);
  EXPECT_EQ(lines.ItemGet(1), line);
  EXPECT_EQ(lines.ItemGet(2), nullptr);  // beyond the used count
}

TEST(TBufferUnitPtr, ItemsResetKeepsEmptiedNames) {
  CLines lines;
  LinesMake(lines, 2);
  CLine* line = lines.ItemGet(1);
  line->alarm = 3.5;
  line->warning = 2.5;
  line->flags = 7;
  CStr* name = line->name.get();
  // Covers the null name case of Reset. The pointer in line stays valid even if the slot array
  // moves, because the slots only point to the elements.
  lines.ItemInsert(-1);  // a line without a name
  lines.ItemsReset();
  EXPECT_EQ(lines.ItemGet(1), line);
  EXPECT_EQ(line->frequency, 0.0);
  EXPECT_EQ(line->alarm, 0.0);
  EXPECT_EQ(line->warning, 0.0);
  EXPECT_EQ(line->flags, 0);
  EXPECT_EQ(line->name.get(), name);
  EXPECT_STREQ(name->text, "");
  EXPECT_EQ(lines.ItemGet(2)->name.get(), nullptr);
}

TEST(TBufferUnitPtr, UnitsAllocReplacesTheElements) {
  CLines lines;
  LinesMake(lines, 3);
  // The old elements and names are deleted (the leak checker of the native build would see them).
  ASSERT_NE(lines.UnitsAlloc(6, 1), nullptr);
  EXPECT_EQ(lines.ItemCount(), 1);
  EXPECT_EQ(lines.ItemGet(0)->frequency, 0.0);
  // The count ends at 0, not at the 5 passed, and the six slots stay allocated. A null result
  // therefore does not by itself mean that memory ran out.
  EXPECT_EQ(lines.UnitsAlloc(0, 5), nullptr);  // capacity < 1: only the used count
  EXPECT_EQ(lines.ItemCount(), 0);
  EXPECT_EQ(lines.capacity, 6 * lines.unit);
  {
    g_MemoryFailAfter = 0;
    EXPECT_EQ(lines.UnitsAlloc(100, 0), nullptr);
    g_MemoryFailAfter = -1;
  }
  // After a failed allocation the unit of 0 and the count of -1 mark the buffer as unusable, and
  // insertions return null until UnitsAlloc succeeds.
  EXPECT_EQ(lines.unit, 0);
  EXPECT_EQ(lines.ItemCount(), -1);
  EXPECT_EQ(lines.ItemInsert(-1), nullptr);
  ASSERT_NE(lines.UnitsAlloc(2, 0), nullptr);  // a new allocation recovers
  LinesMake(lines, 2);
  EXPECT_EQ(Frequencies(lines), (std::vector<int>{0, 1}));
}

// ---------------------------------------------------------------------------------------------------------
// CFlags64

TEST(CFlags64, MaskOperations) {
  CFlags64 flags;
  // The second argument is the upper half of the result, so 0x80000000 there becomes bit 63.
  EXPECT_EQ(flags.FlagsSet(0x11u, 0x80000000u), 0x8000000000000011ull);
  EXPECT_EQ(flags.FlagsSet(0x2u, 0), 0x8000000000000013ull);
  EXPECT_EQ(flags.FlagsClear(0x1u, 0x80000000u), 0x12ull);
  struct Case {
    uint32_t low;
    uint32_t high;
    int32_t any;
    int32_t all;
  };
  // Flags now: low 0x12, high 0.
  flags.FlagsSet(0, 0x4u);
  // The flags now hold low 0x12 and high 0x4. For the mask 0x10, 0x5 both 0x10 and high 0x4 are
  // set but high 0x1 is not, so any is 1 and all is 0.
  const Case cases[] = {
      {0, 0, 0, 1},  // an empty mask: none set, all set
      {0x2u, 0, 1, 1}, {0x3u, 0, 1, 0},     {0x1u, 0, 0, 0},
      {0, 0x4u, 1, 1}, {0x10u, 0x5u, 1, 0}, {0x12u, 0x4u, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
    EXPECT_EQ(flags.FlagsTestAny(c.low, c.high), c.any);
    EXPECT_EQ(flags.FlagsTestAll(c.low, c.high), c.all);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Fixed-width field copies

using FieldWrite = int32_t (*)(uint8_t*, const void*, const uint8_t*);
using FieldRead = int32_t (*)(const uint8_t*, void*, const uint8_t*);

TEST(RecordField, WriteAndReadTable) {
  struct Width {
    int32_t width;
    FieldWrite write;
    FieldRead read;
  };
  const Width widths[] = {
      {12, RecordFieldWrite12, RecordFieldRead12},
      {4, RecordFieldWrite4, RecordFieldRead4},
      {2, RecordFieldWrite2, RecordFieldRead2},
      {1, RecordFieldWrite1, RecordFieldRead1},
  };
  struct Case {
    int32_t position;  // in a record of 16 bytes
    int32_t end;       // -1: unbounded
    int32_t left;      // bytes that fit: min (width, end - position)
  };
  // 99 stands for more room than any width needs. At position 13 three bytes remain, so widths 12
  // and 4 copy 3 and width 2 copies 2. A start behind the end copies nothing.
  const Case cases[] = {{0, 16, 99}, {4, -1, 99}, {15, 16, 1}, {13, 16, 3}, {16, 16, 0}, {10, 8, 0}};
  const uint8_t source[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (const Width& w : widths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << w.width << " at " << c.position << " end " << c.end);
      const int32_t n = c.left < w.width ? c.left : w.width;
      // Twice the nominal record size, so a copy that ignored its end would still land inside the
      // array, at most at byte 27, and be caught by the loop below.
      uint8_t record[32] = {0};
      const uint8_t* end = c.end < 0 ? nullptr : record + c.end;
      EXPECT_EQ(w.write(record + c.position, source, end), n);
      for (int32_t i = 0; i < 32; ++i) {
        const bool inField = i >= c.position && i < c.position + n;
        // No source byte is 0, so a written byte always differs from the cleared background.
        ASSERT_EQ(record[i], inField ? source[i - c.position] : 0) << i;
      }
      uint8_t field[12];
      // 0xEE occurs neither in the source nor as padding, which separates untouched bytes from
      // zeroed ones.
      memset(field, 0xEE, sizeof field);
      EXPECT_EQ(w.read(record + c.position, field, end), n);
      for (int32_t i = 0; i < 12; ++i) {
        // Width 4 at position 13 with end 16 reads 1, 2, 3, then one 0, and leaves the other eight
        // bytes at 0xEE.
        const uint8_t expected = i < n ? source[i] : (i < w.width ? 0 : 0xEE);
        ASSERT_EQ(field[i], expected) << i;  // the rest of the field zeroed, nothing beyond it touched
      }
    }
  }
}

TEST(RecordField, NullPointersAndCopyOntoItself) {
  uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t field = 0xAABBCCDDu;
  EXPECT_EQ(RecordFieldWrite4(nullptr, &field, nullptr), 0);
  EXPECT_EQ(RecordFieldWrite4(record, nullptr, nullptr), 0);
  EXPECT_EQ(RecordFieldRead4(nullptr, &field, nullptr), 0);
  EXPECT_EQ(RecordFieldRead4(record, nullptr, nullptr), 0);
  // A null record differs from a record that is cut short: the field keeps its value instead of
  // being zeroed.
  EXPECT_EQ(field, 0xAABBCCDDu);  // untouched
  EXPECT_EQ(RecordFieldWrite4(record, record, record + 8), 4);
  EXPECT_EQ(RecordFieldRead4(record, record, record + 8), 4);
  EXPECT_EQ(RecordFieldRead12(record, record, record + 8), 8);
  EXPECT_EQ(record[7], 8);
  // The bytes land little-endian.
  EXPECT_EQ(RecordFieldWrite4(record, &field, record + 8), 4);
  EXPECT_EQ(record[0], 0xDD);
  EXPECT_EQ(record[3], 0xAA);
  uint16_t half = 0;
  EXPECT_EQ(RecordFieldRead2(record + 3, &half, record + 4), 1);  // only one byte before the end
  // The byte read is the 0xAA just written at record[3]. It becomes the low byte, and the missing
  // high byte is zeroed.
  EXPECT_EQ(half, 0x00AA);
}

}  // namespace
