/*
 * Carries the decisions and wording for what a page can ask of the browser: opening app links,
 * dialogs, link clicks, camera and microphone use, sign-in and uploads. Decisions are mostly
 * enums, with PermissionDecision a variant because asking needs a list of kinds. Wording travels
 * in records of strings, apart from the decision it belongs to. Enums are declared ahead of the
 * records that hold them.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

VELMORA_ENUM(AppLink, open, ask, drop)

struct AppLinkWordsRecord {
  std::string heading{};
  std::string text{};
  std::string open{};
  std::string cancel{};
  friend bool operator==(const AppLinkWordsRecord&, const AppLinkWordsRecord&) = default;
};
VELMORA_RECORD(AppLinkWordsRecord, heading, text, open, cancel)

VELMORA_ENUM(ChallengeMethod, basic, digest, ntlm, other)

VELMORA_ENUM(DialogKind, alert, confirm, prompt)

struct DialogWordsRecord {
  std::string heading{};
  std::string message{};
  std::string confirm{};
  // Absent means there is no such text, which is not the same as an empty string; the same goes
  // for block.
  std::optional<std::string> cancel{};
  std::optional<std::string> block{};
  friend bool operator==(const DialogWordsRecord&, const DialogWordsRecord&) = default;
};
VELMORA_RECORD(DialogWordsRecord, heading, message, confirm, cancel, block)

VELMORA_ENUM(IncomingLink, web, file, ignore)

struct LinkClick {
  // Seven booleans make exactly seven bytes. Core mode refuses a byte such as 02 here, while shell
  // mode reads it as true. Keep the macro's list in the order of the fields, because a swap would
  // go unnoticed when decoding.
  bool newWindow{};
  bool link{};
  bool command{};
  bool shift{};
  bool middleButton{};
  bool option{};
  bool webAddress{};
  friend bool operator==(const LinkClick&, const LinkClick&) = default;
};
VELMORA_RECORD(LinkClick, newWindow, link, command, shift, middleButton, option, webAddress)

VELMORA_ENUM(LinkOpening, asAsked, newTab, newTabBehind, download)

VELMORA_ENUM(LinkTarget, page, app)

VELMORA_ENUM(PermissionAnswer, allow, deny)

VELMORA_ENUM(PermissionKind, camera, microphone)

struct PermissionDecision {
  struct Allow {
    friend bool operator==(const Allow&, const Allow&) = default;
  };
  struct Deny {
    friend bool operator==(const Deny&, const Deny&) = default;
  };
  struct Ask {
    // Asking for camera and microphone is written as case 3, count 2, then indexes 1 and 2,
    // sixteen bytes in all. The type also allows an empty list, so a reader cannot assume a first
    // element.
    std::vector<PermissionKind> kinds;
    friend bool operator==(const Ask&, const Ask&) = default;
  };
  // Allow comes first, so a default-built PermissionDecision means allow. Set the value explicitly
  // wherever a decision is made.
  std::variant<Allow, Deny, Ask> value;
  friend bool operator==(const PermissionDecision&, const PermissionDecision&) = default;
};
VELMORA_EMPTY_RECORD(PermissionDecision::Allow)
VELMORA_EMPTY_RECORD(PermissionDecision::Deny)
VELMORA_RECORD(PermissionDecision::Ask, kinds)
VELMORA_CHOICE(PermissionDecision)

struct PromptWordsRecord {
  std::string host{};
  std::string request{};
  std::string allow{};
  std::string deny{};
  std::string remember{};
  std::string name{};
  friend bool operator==(const PromptWordsRecord&, const PromptWordsRecord&) = default;
};
VELMORA_RECORD(PromptWordsRecord, host, request, allow, deny, remember, name)

struct RememberedPermission {
  PermissionKind kind{};
  PermissionAnswer answer{};
  friend bool operator==(const RememberedPermission&, const RememberedPermission&) = default;
};
VELMORA_RECORD(RememberedPermission, kind, answer)

struct SavedPermission {
  // The site sits beside the kind, so one site can have separate answers for camera and
  // microphone.
  std::string site{};
  PermissionKind kind{};
  PermissionAnswer answer{};
  friend bool operator==(const SavedPermission&, const SavedPermission&) = default;
};
VELMORA_RECORD(SavedPermission, site, kind, answer)

struct SavedPermissionRowRecord {
  // Starts with the three fields of SavedPermission, so a row still holds the raw site, kind and
  // answer beside the text made for showing it.
  std::string site{};
  PermissionKind kind{};
  PermissionAnswer answer{};
  std::string host{};
  std::string kindName{};
  std::string spoken{};
  friend bool operator==(const SavedPermissionRowRecord&, const SavedPermissionRowRecord&) = default;
};
VELMORA_RECORD(SavedPermissionRowRecord, site, kind, answer, host, kindName, spoken)

struct SavedPermissionWordsRecord {
  std::string allowed{};
  std::string notAllowed{};
  std::string askNextTime{};
  std::string empty{};
  std::string closed{};
  friend bool operator==(const SavedPermissionWordsRecord&, const SavedPermissionWordsRecord&) = default;
};
VELMORA_RECORD(SavedPermissionWordsRecord, allowed, notAllowed, askNextTime, empty, closed)

VELMORA_ENUM(SignInDecision, ask, withoutCredential, default_)

struct SignInWordsRecord {
  // All six fields are strings, so the compiler cannot catch two passed in the wrong order.
  std::string heading{};
  std::string text{};
  std::string name{};
  std::string password{};
  std::string signIn{};
  std::string cancel{};
  friend bool operator==(const SignInWordsRecord&, const SignInWordsRecord&) = default;
};
VELMORA_RECORD(SignInWordsRecord, heading, text, name, password, signIn, cancel)

struct UploadWordsRecord {
  std::string message{};
  std::string button{};
  friend bool operator==(const UploadWordsRecord&, const UploadWordsRecord&) = default;
};
VELMORA_RECORD(UploadWordsRecord, message, button)

}  // namespace velmora_interface
