// The host functions of the browser table, called directly as a plug-in would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/browser.h"

namespace veilhost {
namespace {

// Each test gets the host singleton, its function table as a plug-in would see it, and a zeroed
// NPP passed as the calling instance.
class BrowserServices : public ::testing::Test {
 protected:
  // Resetting clears the configuration, counts, problems and table changes left by the previous
  // test.
  void SetUp() override { b.reset(); }

  Browser& b = Browser::get();
  NPNetscapeFuncs* t = Browser::get().table();
  NPP_t page{};
};

TEST_F(BrowserServices, IdentifiersAreInternedAndCounted) {
  NPIdentifier out3 = t->getstringidentifier("get_output3");
  EXPECT_EQ(out3, t->getstringidentifier("get_output3"));
  EXPECT_NE(out3, t->getstringidentifier("get_output4"));

  // A name repeated in one batch gets the same identifier, and a name looked up earlier keeps its
  // identifier.
  const NPUTF8* names[] = {"get_output3", "input0", "input0"};
  NPIdentifier ids[3] = {};
  t->getstringidentifiers(names, 3, ids);
  EXPECT_EQ(ids[0], out3);
  EXPECT_EQ(ids[1], ids[2]);
  EXPECT_NE(ids[1], out3);
  EXPECT_EQ(b.callCount(&NPNetscapeFuncs::getstringidentifiers), 1);
  EXPECT_EQ(b.callCount(&NPNetscapeFuncs::getstringidentifier), 3);

  NPIdentifier seven = t->getintidentifier(7);
  EXPECT_EQ(seven, t->getintidentifier(7));
  EXPECT_TRUE(t->identifierisstring(out3));
  EXPECT_FALSE(t->identifierisstring(seven));
  EXPECT_EQ(t->intfromidentifier(seven), 7);

  // The name comes in host memory, which the caller frees.
  NPUTF8* name = t->utf8fromidentifier(out3);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "get_output3");
  EXPECT_EQ(b.memory().outstandingBlocks(), 1u);
  t->memfree(name);
  EXPECT_EQ(t->utf8fromidentifier(seven), nullptr);
  EXPECT_TRUE(b.problems().empty());
}

TEST_F(BrowserServices, MemoryIsAccountedAndForeignFreesAreCaught) {
  void* ten = t->memalloc(10);
  // A zero-byte request still yields its own non-null block. That makes two blocks holding 10
  // bytes in all.
  void* none = t->memalloc(0);
  ASSERT_NE(ten, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_NE(ten, none);
  EXPECT_EQ(b.leaks().memoryBlocks, 2u);
  EXPECT_EQ(b.leaks().memoryBytes, 10u);

  t->memfree(ten);
  t->memfree(nullptr);
  EXPECT_EQ(b.leaks().memoryBlocks, 1u);
  t->memfree(none);
  EXPECT_FALSE(b.leaks().any());
  EXPECT_TRUE(b.problems().empty());

  // Memory the host never handed out is recorded as one problem instead of being released.
  int local = 0;
  t->memfree(&local);
  EXPECT_EQ(b.problems().all().size(), 1u);

  // With this setting, every allocation answers null.
  b.config().memAllocFails = true;
  EXPECT_EQ(t->memalloc(4), nullptr);
}

// A class with only its version set, so every callback is null.
NPClass bareClass() {
  NPClass c{};
  c.structVersion = NP_CLASS_STRUCT_VERSION;
  return c;
}

// Counted per test: each test that uses the counted class starts them at zero.
int allocations = 0;
int deallocations = 0;
NPObject* countedAllocate(NPP, NPClass*) {
  ++allocations;
  return static_cast<NPObject*>(std::calloc(1, sizeof(NPObject)));
}
// Counts the call and frees with free, to match the calloc in countedAllocate.
void countedDeallocate(NPObject* o) {
  ++deallocations;
  std::free(o);
}

TEST_F(BrowserServices, ObjectsAreCountedAndDeallocatedAtZero) {
  allocations = 0;
  deallocations = 0;
  NPClass counted = bareClass();
  counted.allocate = countedAllocate;
  counted.deallocate = countedDeallocate;
  NPObject* o = t->createobject(&page, &counted);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(o->_class, &counted);
  EXPECT_EQ(o->referenceCount, 1u);
  EXPECT_EQ(t->retainobject(o), o);
  EXPECT_EQ(o->referenceCount, 2u);
  // The first release only brings the count back to 1, so the object is still live and not
  // deallocated.
  t->releaseobject(o);
  EXPECT_EQ(deallocations, 0);
  EXPECT_EQ(b.leaks().liveObjects, 1u);
  t->releaseobject(o);
  EXPECT_EQ(deallocations, 1);
  EXPECT_EQ(b.leaks().liveObjects, 0u);

  // A class without allocate gets a bare object that the host frees.
  NPClass bare = bareClass();
  NPObject* plain = t->createobject(&page, &bare);
  ASSERT_NE(plain, nullptr);
  t->releaseobject(plain);
  EXPECT_EQ(b.leaks().liveObjects, 0u);

  // A forced failure answers null before the class's allocate runs, so allocations stays at 1.
  b.config().createObjectFails = true;
  EXPECT_EQ(t->createobject(&page, &counted), nullptr);
  EXPECT_EQ(allocations, 1);

  t->releaseobject(o);  // already gone: noticed, not followed
  EXPECT_EQ(b.problems().all().size(), 1u);
}

TEST_F(BrowserServices, CapabilityQuestionsAnswerAsConfigured) {
  struct Case {
    NPNVariable variable;
    // A pointer to a configuration member, so one loop can set each capability field in turn.
    Answer BrowserConfig::*field;
  };
  const Case cases[] = {{NPNVsupportsCoreGraphicsBool, &BrowserConfig::coreGraphics},
                        {NPNVsupportsCoreAnimationBool, &BrowserConfig::coreAnimation},
                        {NPNVsupportsCarbonBool, &BrowserConfig::carbon},
                        {NPNVsupportsCocoaBool, &BrowserConfig::cocoa}};
  for (const Case& c : cases) {
    for (Answer a : {Answer::Error, Answer::No, Answer::Yes}) {
      SCOPED_TRACE(testing::Message() << "variable " << c.variable << " answer " << static_cast<int>(a));
      // The reset inside the inner loop leaves exactly one recorded getvalue call per case.
      b.reset();
      b.config().*c.field = a;
      // 0x5A is a marker: an Error answer must leave it in place, while No and Yes overwrite it
      // with 0 or 1.
      NPBool value = 0x5A;
      NPError e = t->getvalue(&page, c.variable, &value);
      EXPECT_EQ(e == NPERR_NO_ERROR, a != Answer::Error);
      EXPECT_EQ(value, a == Answer::Error ? 0x5A : a == Answer::Yes ? 1 : 0);
      ASSERT_EQ(b.getValueCalls().size(), 1u);
      EXPECT_EQ(b.getValueCalls()[0].variable, c.variable);
    }
  }
  NPBool value = 0;
  // A variable with no configuration entry is answered with an error.
  EXPECT_NE(t->getvalue(&page, NPNVsupportsOpenGLBool, &value), NPERR_NO_ERROR);
}

TEST_F(BrowserServices, UserAgentAnswersAsConfigured) {
  // No agent, a short one and a 5000-character one. Each answer is compared byte for byte.
  const std::optional<std::string> cases[] = {std::nullopt, "short", std::string(5000, 'u')};
  for (const auto& ua : cases) {
    b.config().userAgent = ua;
    const char* answer = t->uagent(&page);
    if (!ua) {
      EXPECT_EQ(answer, nullptr);
    } else {
      ASSERT_NE(answer, nullptr);
      EXPECT_EQ(std::string(answer), *ua);
    }
  }
}

TEST_F(BrowserServices, WindowObjectComesWithOneReference) {
  NPObject* window = nullptr;
  ASSERT_EQ(t->getvalue(&page, NPNVWindowNPObject, &window), NPERR_NO_ERROR);
  ASSERT_NE(window, nullptr);
  // The host keeps one reference to its window object and hands the caller another.
  EXPECT_EQ(window->referenceCount, 2u);  // the host's and the caller's
  NPObject* again = nullptr;
  // A second fetch returns the same object with one more reference, so two releases balance the
  // two fetches.
  t->getvalue(&page, NPNVWindowNPObject, &again);
  EXPECT_EQ(again, window);
  t->releaseobject(again);
  t->releaseobject(window);
  EXPECT_EQ(b.closePage(&page), 0u);
  // After the page is closed no object is live, so the host's own reference went with it.
  EXPECT_EQ(b.leaks().liveObjects, 0u);

  b.config().windowObject = Answer::No;
  window = reinterpret_cast<NPObject*>(&page);
  EXPECT_EQ(t->getvalue(&page, NPNVWindowNPObject, &window), NPERR_NO_ERROR);
  EXPECT_EQ(window, nullptr);

  b.config().windowObject = Answer::Error;
  window = reinterpret_cast<NPObject*>(&page);
  EXPECT_NE(t->getvalue(&page, NPNVWindowNPObject, &window), NPERR_NO_ERROR);
  EXPECT_EQ(window, reinterpret_cast<NPObject*>(&page));
  EXPECT_EQ(b.leaks().liveObjects, 0u);
}

TEST_F(BrowserServices, SetValueIsRecordedInOrderAndCanFail) {
  // The value travels as a pointer-sized integer and is recorded as the integer 3.
  EXPECT_EQ(t->setvalue(&page, NPPVpluginDrawingModel, reinterpret_cast<void*>(intptr_t{3})), NPERR_NO_ERROR);
  // Changing the configured result affects only later calls. Both calls are recorded whatever they
  // answered.
  b.config().setValueResult = NPERR_GENERIC_ERROR;
  EXPECT_EQ(t->setvalue(&page, NPPVpluginEventModel, reinterpret_cast<void*>(intptr_t{1})), NPERR_GENERIC_ERROR);
  ASSERT_EQ(b.setValueCalls().size(), 2u);
  EXPECT_EQ(b.setValueCalls()[0].variable, NPPVpluginDrawingModel);
  EXPECT_EQ(b.setValueCalls()[0].value, 3);
  EXPECT_EQ(b.setValueCalls()[1].variable, NPPVpluginEventModel);
  EXPECT_EQ(b.setValueCalls()[1].value, 1);
}

TEST_F(BrowserServices, ReleaseVariantValueFreesStringsAndObjects) {
  NPVariant text;
  text.type = NPVariantType_String;
  text.value.stringValue.UTF8Characters = static_cast<NPUTF8*>(t->memalloc(3));
  text.value.stringValue.UTF8Length = 3;
  t->releasevariantvalue(&text);
  EXPECT_EQ(text.type, NPVariantType_Void);

  NPClass bare = bareClass();
  NPVariant object;
  object.type = NPVariantType_Object;
  object.value.objectValue = t->createobject(&page, &bare);
  t->releasevariantvalue(&object);
  EXPECT_EQ(object.type, NPVariantType_Void);
  EXPECT_FALSE(b.leaks().any());
  EXPECT_TRUE(b.problems().empty());

  // A string the host did not allocate is noticed, not freed.
  char own[] = "abc";
  NPVariant foreign;
  foreign.type = NPVariantType_String;
  foreign.value.stringValue.UTF8Characters = own;
  foreign.value.stringValue.UTF8Length = 3;
  t->releasevariantvalue(&foreign);
  // The foreign string shows up as exactly one problem.
  EXPECT_EQ(b.problems().all().size(), 1u);
}

TEST_F(BrowserServices, EvaluateRecordsTheExactScriptBytes) {
  NPObject* window = nullptr;
  ASSERT_EQ(t->getvalue(&page, NPNVWindowNPObject, &window), NPERR_NO_ERROR);
  std::string seen;
  // The hook sees each evaluation as it is made, alongside the evaluations() list.
  b.onEvaluate([&](const Evaluation& e) { seen = e.script; });
  b.config().evaluateResult = Value::string("done");

  // Three bytes with a zero inside and no terminator after them.
  std::unique_ptr<char[]> bytes(new char[3]{'a', '\0', 'b'});
  // The length is 3, so the host has to copy by length: reading up to a terminator would stop
  // after 'a'.
  NPString script{bytes.get(), 3};
  NPVariant result;
  ASSERT_TRUE(t->evaluate(&page, window, &script, &result));
  ASSERT_EQ(b.evaluations().size(), 1u);
  EXPECT_EQ(b.evaluations()[0].script, std::string("a\0b", 3));
  EXPECT_TRUE(b.evaluations()[0].onWindowObject);
  EXPECT_EQ(seen, std::string("a\0b", 3));
  ASSERT_EQ(result.type, NPVariantType_String);
  EXPECT_EQ(std::string(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length), "done");
  t->releasevariantvalue(&result);

  // When evaluation is configured to fail, it answers false and leaves the result Void, with
  // nothing to release.
  b.config().evaluateAnswer = false;
  EXPECT_FALSE(t->evaluate(&page, window, &script, &result));
  EXPECT_EQ(result.type, NPVariantType_Void);

  t->releaseobject(window);
  b.closePage(&page);
  EXPECT_FALSE(b.leaks().any());
  EXPECT_TRUE(b.problems().empty());
}

TEST_F(BrowserServices, ShortTableOffersOnlyWhatItCovers) {
  b.offerTableSize(offsetof(NPNetscapeFuncs, getvalue));
  // The pointer is kept before it is withdrawn, so it can be called afterwards.
  auto cachedTimer = t->scheduletimer;
  b.withdraw(&NPNetscapeFuncs::scheduletimer);
  EXPECT_EQ(t->size, offsetof(NPNetscapeFuncs, getvalue));
  EXPECT_EQ(t->scheduletimer, nullptr);
  EXPECT_NE(t->unscheduletimer, nullptr);

  // A plug-in that ignores the size or keeps a withdrawn pointer is noticed.
  NPBool value = 0;
  // Calling past the offered size is recorded as the first problem, naming NPN_GetValue.
  t->getvalue(&page, NPNVsupportsCocoaBool, &value);
  // The withdrawn pointer, called anyway, is recorded as the second problem.
  cachedTimer(&page, 10, false, [](NPP, uint32_t) {});
  ASSERT_EQ(b.problems().all().size(), 2u);
  EXPECT_NE(b.problems().all()[0].find("NPN_GetValue"), std::string::npos);
  EXPECT_NE(b.problems().all()[1].find("NPN_ScheduleTimer"), std::string::npos);
  // This drops any timer left for page, so it does not carry into later counts.
  b.timers().dropAll(&page);

  // Reset brings back the full table size and every slot.
  b.reset();
  EXPECT_EQ(t->size, sizeof(NPNetscapeFuncs));
  EXPECT_NE(t->scheduletimer, nullptr);
}

}  // namespace
}  // namespace veilhost
