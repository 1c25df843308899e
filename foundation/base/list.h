// Containers: the intrusive doubly linked list TListAuto, the fixed array TArray, the buffer of owned
// element pointers TBufferUnitPtr, the 64-bit flag word CFlags64 and the fixed-width field copies that
// move record fields in and out of record bytes.
//
// Only TArray's plain constructor throws, and only when memory runs out (TArray::CResult::E); the
// program's code makes its arrays with the nothrow one, and everything else answers with its result
// codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/base/buffer.h"
#include "foundation/base/str.h"

// --- TListAuto ---

// The node of an intrusive doubly linked list, a base class of every element T (class T : public
// TListAuto<T, I>). There is no head object: a list is the chain reached from any of its members; its
// owner keeps a pointer to one element (as a rule the first). I (int or long) has no effect here.
// Deleting an element unlinks it. An element that deletes others deletes them through their virtual
// destructors, so elements of a chain must have been made with new.
template <class T, class I = int>
class TListAuto {
 public:
  T* previous = nullptr;  // null for the first element
  T* next = nullptr;      // null for the last element

  TListAuto() = default;
  TListAuto(const TListAuto&) = delete;
  TListAuto& operator=(const TListAuto&) = delete;
  // Unlinks the element, joining its previous and next elements.
  virtual ~TListAuto() { ItemUnlink(this); }

  // The first element of the chain (this one when it is first).
  T* ItemFirst() {
    TListAuto* p = this;
    while (p->previous) p = p->previous;
    return static_cast<T*>(p);
  }
  // The last element of the chain.
  T* ItemLast() {
    TListAuto* p = this;
    while (p->next) p = p->next;
    return static_cast<T*>(p);
  }
  // Number of elements of the chain, counted from the first (1 for an unlinked element).
  int32_t ItemCount() {
    int32_t n = 0;
    for (TListAuto* p = ItemFirst(); p; p = p->next) ++n;
    return n;
  }
  // Links the whole chain of other (its first to its last element) behind this element, before this
  // element's former next. other must belong to another chain. Returns the last element of the inserted
  // chain; null (nothing done) for a null other.
  T* ListInsertAfter(T* other) {
    if (!other) return nullptr;
    TListAuto* node = other;
    TListAuto* first = node->ItemFirst();
    TListAuto* last = node->ItemLast();
    T* former = next;
    next = static_cast<T*>(first);
    first->previous = static_cast<T*>(this);
    last->next = former;
    if (former) static_cast<TListAuto*>(former)->previous = static_cast<T*>(last);
    return static_cast<T*>(last);
  }
  // Unlinks every element of the chain, from the last towards the first, and deletes all but this one.
  // Returns the number of elements unlinked, this one included.
  int32_t OthersDelete() {
    int32_t n = 0;
    TListAuto* p = ItemLast();
    while (p) {
      TListAuto* before = p->previous;
      ItemUnlink(p);
      if (p != this) delete p;
      ++n;
      p = before;
    }
    return n;
  }
  // Deletes every element of the list the head points into and sets the head to null.
  // Returns the number of elements deleted; 0 for a null head or an empty list.
  static int32_t ListDelete(T** head) {
    if (!head || !*head) return 0;
    TListAuto* last = static_cast<TListAuto*>(*head)->ItemLast();
    const int32_t n = last->OthersDelete();
    delete last;
    *head = nullptr;
    return n;
  }
  // Joins the node's previous and next elements and clears its links (nothing for null or unlinked).
  static void ItemUnlink(TListAuto* node) {
    if (!node || (!node->previous && !node->next)) return;
    if (node->previous) static_cast<TListAuto*>(node->previous)->next = node->next;
    if (node->next) static_cast<TListAuto*>(node->next)->previous = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
  }
  // 1-based position of target counted from the first element of node's chain; 0 when target is not in
  // the chain or node is null.
  static int32_t ItemPositionGet(TListAuto* node, const T* target) {
    if (!node) return 0;
    int32_t n = 1;
    for (TListAuto* p = node->ItemFirst(); p; p = p->next, ++n) {
      if (static_cast<T*>(p) == target) return n;
    }
    return 0;
  }
};

// --- TArray ---

// A fixed array of count elements, allocated once by the constructor (elements value-initialised) and
// never resized. The array owns its elements.
template <class T, class I = long>
class TArray {
 public:
  struct CResult {
    // Thrown by the constructor when the memory cannot be had; nothing catches it.
    enum E : uint32_t { eNoMemory = 0x80000002u };
  };

  T* data = nullptr;
  I count = 0;

  // count < 1: an empty array (data null, count 0). Otherwise count elements; throws CResult::eNoMemory
  // when the byte size overflows or the memory cannot be had.
  explicit TArray(I n) {
    if (n < 1) return;
    if (static_cast<unsigned long long>(n) > SIZE_MAX / sizeof(T)) throw CResult::eNoMemory;
    void* p = MemoryAlloc(static_cast<size_t>(n) * sizeof(T));
    if (!p) throw CResult::eNoMemory;
    data = static_cast<T*>(p);
    for (I i = 0; i < n; ++i) new (data + i) T();
    count = n;
  }
  // The same without throwing: an empty array (data null, count 0) also when the byte size overflows
  // or the memory cannot be had, which the caller tells by count.
  TArray(I n, const std::nothrow_t&) noexcept {
    if (n < 1 || static_cast<unsigned long long>(n) > SIZE_MAX / sizeof(T)) return;
    void* p = MemoryAlloc(static_cast<size_t>(n) * sizeof(T));
    if (!p) return;
    data = static_cast<T*>(p);
    for (I i = 0; i < n; ++i) new (data + i) T();
    count = n;
  }
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;
  // Frees the elements; count 0.
  ~TArray() {
    for (I i = count; i > 0; --i) data[i - 1].~T();
    MemoryFree(data);
    data = nullptr;
    count = 0;
  }
};

// --- TBufferUnitPtr ---

// A unit buffer of owned element pointers (one pointer a unit). T is a record that owns what it holds
// (its destructor frees it); T () is a zeroed element (every number 0, flags 0, no name), made on first
// access, and T::Reset () sets an element back to zero values, emptying what it owns but keeping it.
// The buffer owns the elements and deletes them.
// Index rule: an index n < 0 stands for count + n + 1 (-1 is the position behind the last element,
// where appending happens); an index that is still negative counts as 0.
template <class T, class B = CBufferUnit>
class TBufferUnitPtr : public B {
 public:
  static constexpr int32_t kUnit = static_cast<int32_t>(sizeof(T*));

  TBufferUnitPtr() : B(0, kUnit, 0) { ItemsReset(); }
  // Deletes every element and frees the pointer array.
  ~TBufferUnitPtr() override {
    ItemsDelete(0, -1);
    ElementsFree();
  }

  // Deletes the elements held, then reallocates the pointer array for capacity pointers with usedCount
  // in use (contents not kept); unit becomes 0 when the allocation fails; capacity < 1 only sets the
  // used count to 0 and returns null. Returns the pointer array.
  uint8_t* UnitsAlloc(int32_t capacity, int32_t usedCount) {
    ElementsFree();
    return B::UnitsAlloc(capacity, usedCount, kUnit);
  }
  // Number of slots in use; -1 when the unit is not set (after a failed allocation).
  int32_t ItemCount() const { return B::UnitCount(); }
  // Address of the pointer slot of index (index rule); null when it is at or past the used count.
  T** ItemSlot(int32_t index) const {
    const int32_t n = ItemCount();
    const int32_t i = IndexResolve(index);
    if (n < 1 || i >= n || !this->data) return nullptr;
    return reinterpret_cast<T**>(this->data + static_cast<size_t>(i) * kUnit);
  }
  // The element of index, created zeroed when its slot is empty; null when the slot does not exist or
  // no memory could be had.
  T* ItemGet(int32_t index) {
    T** slot = ItemSlot(index);
    if (!slot) return nullptr;
    if (!*slot) *slot = new (std::nothrow) T();
    return *slot;
  }
  // Opens a slot at index (index rule, so -1 appends) and creates a zeroed element in it.
  // Returns the element; null (nothing changed) on failure.
  T* ItemInsert(int32_t index) {
    if (ItemCount() < 0) return nullptr;
    const int32_t i = IndexResolve(index);
    const int32_t offset = i * kUnit;
    if (this->BytesInsert(offset, kUnit, nullptr, 0) < 1) return nullptr;
    T* e = new (std::nothrow) T();
    if (!e) {
      this->BytesDelete(offset, kUnit);  // out of memory: the slot is closed again
      return nullptr;
    }
    memcpy(this->data + offset, &e, sizeof e);
    return e;
  }
  // Deletes count elements from first (index rule; count < 0: to the end) and removes their slots. Returns
  // the number of slots removed; 0 when there is nothing to remove.
  int32_t ItemsDelete(int32_t first, int32_t count) {
    const int32_t n = ItemCount();
    const int32_t i = IndexResolve(first);
    if (n < 1 || i >= n || count == 0) return 0;
    if (count < 0 || count > n - i) count = n - i;
    for (int32_t k = i; k < i + count; ++k) ElementDelete(ItemSlot(k));
    this->BytesDelete(i * kUnit, count * kUnit);
    return count;
  }
  // Sets every existing element back to zero values (T::Reset: what it owns is emptied and stays).
  void ItemsReset() {
    const int32_t n = ItemCount();
    for (int32_t k = 0; k < n; ++k) {
      T* e = *ItemSlot(k);
      if (e) e->Reset();
    }
  }

 private:
  // The index rule against the used count.
  int32_t IndexResolve(int32_t index) const {
    if (index < 0) index = static_cast<int32_t>(static_cast<int64_t>(ItemCount()) + index + 1);
    return index < 0 ? 0 : index;
  }
  static void ElementDelete(T** slot) {
    if (!slot || !*slot) return;
    delete *slot;
    *slot = nullptr;
  }
  // Deletes the element of every slot up to the capacity (used or not).
  void ElementsFree() {
    for (int32_t k = 0; this->unit == kUnit && this->data && k < this->capacity / kUnit; ++k)
      ElementDelete(reinterpret_cast<T**>(this->data + static_cast<size_t>(k) * kUnit));
  }
};

// --- CFlags64 ---

// A 64-bit flag word: bit k is bit k of low for k < 32, bit k - 32 of high otherwise.
class CFlags64 {
 public:
  uint32_t low = 0;
  uint32_t high = 0;

  // The flags as one value.
  uint64_t FlagsGet() const { return (static_cast<uint64_t>(high) << 32) | low; }
  // ORs the mask into the flags; returns the new value.
  uint64_t FlagsSet(uint32_t maskLow, uint32_t maskHigh);
  // Clears the mask's bits; returns the new value.
  uint64_t FlagsClear(uint32_t maskLow, uint32_t maskHigh);
  // 1 when any bit of the mask is set (0 for an empty mask).
  int32_t FlagsTestAny(uint32_t maskLow, uint32_t maskHigh) const;
  // 1 when every bit of the mask is set (1 for an empty mask).
  int32_t FlagsTestAll(uint32_t maskLow, uint32_t maskHigh) const;
};

// --- Fixed-width field copies ---

// Each pair moves one field of 12, 4, 2 or 1 bytes (its bytes in memory order, little-endian on every
// target) between a record position and a field variable; end bounds the record bytes (null: unbounded).
// Write: copies min (width, end - position) bytes of the field to the position; returns the bytes
//   copied; 0 when a pointer is null or the position is at or past the end.
// Read: copies min (width, end - position) bytes into the field and zero-fills the rest of it; returns
//   the bytes read; at or past the end the whole field is zeroed and the result is 0; 0 (field untouched)
//   when a pointer is null.
// A field copied onto itself copies nothing but still reports the bytes.
int32_t RecordFieldWrite12(uint8_t* position, const void* field, const uint8_t* end);
int32_t RecordFieldRead12(const uint8_t* position, void* field, const uint8_t* end);
int32_t RecordFieldWrite4(uint8_t* position, const void* field, const uint8_t* end);
int32_t RecordFieldRead4(const uint8_t* position, void* field, const uint8_t* end);
int32_t RecordFieldWrite2(uint8_t* position, const void* field, const uint8_t* end);
int32_t RecordFieldRead2(const uint8_t* position, void* field, const uint8_t* end);
int32_t RecordFieldWrite1(uint8_t* position, const void* field, const uint8_t* end);
int32_t RecordFieldRead1(const uint8_t* position, void* field, const uint8_t* end);
