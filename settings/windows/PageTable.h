#pragma once
// The settings window's pages by frame number: eleven page frames (vse_frame 0-10), and for each
// what its page's module gives the window. Page switching, the save and the window's life cycle
// run these in their own order; a frame whose page is not built has empty entries, so it shows
// its empty frame and saves nothing.
//
//   frame  page        module that fills it
//   0      Farm        farm details
//   1, 10  Headings    chart of accounts
//   2      Enterprise  enterprises
//   3, 9   GST         GST settings
//   4      Planner     farm details, budget GST account
//   5      Taxation    PAYE and income tax
//   6      Stock       stock classes
//   7      About       version page
//   8      Wages       wage lists, occupations
//
// A page's module adds its routines in ProgramPages() (ProgramPages.cpp); tests build tables of
// their own.
#include "settings/core/PageSaves.h"

#include <QString>

#include <array>
#include <functional>

namespace forms {
class Frame;
}

namespace settings {

class frm_setup;

// What the save block of one page works with (cmd_OK_Click): the data of the save (the session,
// the farm database in the save's transaction, the save's own connection, the missing value, what
// to tell afterwards) and the window whose boxes the block reads.
struct PageSave : PageSaveData {
  frm_setup& frm;
};

struct PageFrame {
  // Lays out the page's own controls on its frame when the window is made.
  std::function<void(frm_setup&, forms::Frame&)> Build;
  // ChangeZOrder: runs each time the frame is about to be shown; may change the frame to show.
  std::function<void(frm_setup&, int& frame)> SetUp;
  // FocusPageControl: puts the focus on the page's first control.
  std::function<void(frm_setup&)> Focus;
  // cmd_OK_Click: the required value the page's boxes lack ("" when none), and what the page
  // refuses in its boxes (the message telling what it refuses, "" when nothing), checked before
  // anything is written;
  // then the values of its boxes the core's save takes (PageValues); then, inside the save's
  // transaction, what the page's own controls write (its save block); after the save, what the
  // page shows of it.
  std::function<QString(frm_setup&)> Missing;
  std::function<QString(frm_setup&)> Refused;
  std::function<PageValues(frm_setup&)> Values;
  std::function<void(PageSave&)> Save;
  std::function<void(frm_setup&, const PageSaveResult&)> Saved;
  // The page's steps in the window's life cycle: Form_Load (after the first set-up, before the
  // financial year is shown), Form_Activate (before the overdraft boxes are read again, and after
  // them), Form_Unload (before the farm database closes).
  std::function<void(frm_setup&)> Load;
  std::function<void(frm_setup&)> ActivateFirst;
  std::function<void(frm_setup&)> Activate;
  std::function<void(frm_setup&)> Unload;
};

inline constexpr int kPageFrameCount = 11;
using PageTable = std::array<PageFrame, kPageFrameCount>;

// The program's pages, each with the routines its module gives it.
PageTable ProgramPages();

}  // namespace settings
