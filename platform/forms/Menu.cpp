#include "platform/forms/Menu.h"

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/internal/RuntimeInternal.h"
#include "platform/vb/VbError.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>

namespace forms {

Menu::Menu(Form* form, const QString& name, const QString& caption, Menu* parent, int index)
    : QObject(form), form_(form), parent_(parent), action_(new QAction(this)) {
  NameControl(this, name, index);
  SetCaption(caption);
  Container()->addAction(action_);
  connect(action_, &QAction::triggered, this, [this] { detail::Engine::Guard("Click", [this] { emit Click(); }); });
  UpdateMenuBar();
}

Menu::~Menu() { delete items_; }

int Menu::Index() const { return ArrayIndex(this); }

QWidget* Menu::Container() const {
  if (parent_ != nullptr) return parent_->Items();
  return form_->MenuBar();
}

void Menu::SetCaption(const QString& caption) {
  caption_ = caption;
  action_->setSeparator(caption == QStringLiteral("-"));
  action_->setText(caption);
}

bool Menu::Enabled() const { return enabled_; }

void Menu::SetEnabled(bool value) {
  enabled_ = value;
  action_->setEnabled(value);
}
bool Menu::Visible() const { return action_->isVisible(); }

void Menu::SetVisible(bool value) {
  action_->setVisible(value);
  UpdateMenuBar();
}

bool Menu::Checked() const { return action_->isChecked(); }

void Menu::SetChecked(bool value) {
  action_->setCheckable(true);
  action_->setChecked(value);
}

QMenu* Menu::Items() {
  if (items_ == nullptr) {
    items_ = new QMenu(form_);
    items_->setObjectName(objectName() + QStringLiteral("Items"));
    action_->setMenu(items_);
  }
  return items_;
}

void Menu::UpdateMenuBar() {
  if (parent_ != nullptr || form_ == nullptr) return;
  bool anyVisible = false;
  for (QAction* a : form_->MenuBar()->actions()) anyVisible = anyVisible || a->isVisible();
  form_->MenuBar()->setVisible(anyVisible);
}

Menu* Menu::LoadElement(int index) {
  // The array's elements from one walk of the form, each index's first object as Find gives it:
  // a menu of many entries loads each without walking the form for every element before it.
  QMap<int, QObject*> elements;
  for (QObject* o : form_->findChildren<QObject*>(objectName())) {
    const int i = ArrayIndex(o);
    if (i >= 0 && !elements.contains(i)) elements.insert(i, o);
  }
  const bool loaded = index >= 0 ? qobject_cast<Menu*>(elements.value(index)) != nullptr
                                 : form_->Find<Menu>(objectName(), index) != nullptr;
  if (loaded) vb::Raise(vb::kErrObjectAlreadyLoaded, QStringLiteral("Object already loaded"), objectName());
  Menu* last = this;
  for (QObject* o : std::as_const(elements)) {
    if (auto* m = qobject_cast<Menu*>(o); m != nullptr && m->parent_ == parent_) last = m;
  }
  auto* element = new Menu(form_, objectName(), caption_, parent_, index);
  element->SetEnabled(Enabled());
  if (action_->isCheckable()) element->SetChecked(Checked());
  element->SetVisible(Visible());
  // Placed right after the array's last element rather than at the end of the menu.
  QWidget* container = Container();
  const QList<QAction*> actions = container->actions();
  const qsizetype pos = actions.indexOf(last->action_);
  QAction* before = pos >= 0 && pos + 1 < actions.size() ? actions[pos + 1] : nullptr;
  if (before != nullptr && before != element->action_) {
    container->removeAction(element->action_);
    container->insertAction(before, element->action_);
  }
  return element;
}

void Menu::Popup(const QPoint& globalPos) { Items()->exec(globalPos); }

}  // namespace forms
