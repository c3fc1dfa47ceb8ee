// The dialog base, its window with the shields, and the window and shield makers of the dialog type.
#include "application/zamdialog.h"

#include "application/zamgui.h"
#include "application/zamidler.h"
#include "country/countrytag.h"
#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/icontype.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "gui/tooltipbutton.h"
#include "log/logstream.h"

// ---- The dialog type's makers

CZAMDialogGui* CZAMDialogGuiType::CreateWindow(CGraphics& graphics, CGui& gui, C3dScene* scene) const {
    const SPoint screen = graphics.GetScreenSize();
    return new CZAMDialogGui(*this, graphics, gui, scene, screen);
}

// The lookup has two stages: the type's own children first, then the children of whatever window
// type the GUI holds under the same name. A missing child and a child of another kind both end as
// null in the dynamic_cast, so either one sends the search on to the second stage or into the
// error branch.
CIcon* CZAMDialogGuiType::CreateShield(const std::string& name, CGraphicalObject* parent, C3dScene* scene) const {
    const auto* type = dynamic_cast<const CIconType*>(GetChildTypes().Find(name));
    if (type == nullptr && m_gui != nullptr) {
        if (const auto* held = dynamic_cast<const CWindowType*>(m_gui->GetType(GetName())))
            type = dynamic_cast<const CIconType*>(held->GetChildTypes().Find(name));
    }
    if (type == nullptr || m_graphics == nullptr || m_gui == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Dialog type " << GetName() << ": no icon type for the shield \"" << name << "\"."
                              << std::endl;
        return nullptr;
    }
    // The icon is laid out against the dialog type's size, whereas the window itself is laid out
    // against the screen size that CreateWindow passes on.
    const SPoint size = GetSize();
    CIcon* icon = type->BuildIcon(*m_graphics, *m_gui, scene, parent, size.x, size.y);
    if (icon != nullptr) m_gui->AddWidget(icon);
    return icon;
}

CZAMDialogGui* CZAMGui::CreateDialogWindow(const std::string& typeName, C3dScene* scene) {
    const CZAMDialogGuiType* type = FindDialogType(typeName);
    if (type == nullptr) return nullptr;
    CZAMDialogGui* window = type->CreateWindow(GetGraphics(), *this, scene);
    // The shield icons were added to the widgets inside the window's constructor, so they stand in
    // the GUI's list ahead of the window itself.
    AddWidget(window);
    return window;
}

// ---- The dialog window

CZAMDialogGui::CZAMDialogGui(const CZAMDialogGuiType& type, CGraphics& graphics, CGui& gui, C3dScene* scene,
                             SPoint referenceSize)
    : CFixedWindow(type, graphics, gui, scene, referenceSize, nullptr),
      m_shieldNames(type.GetShieldNames()),
      m_backgroundGlue(this, nullptr, &CZAMDialogGui::BringToFront, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) {
    for (const std::string& name : m_shieldNames) {
        CIcon* icon = type.CreateShield(name, GetContainer(), scene);
        // A shield that could not be made is left out, but its name stays in m_shieldNames. The
        // names can therefore outnumber the icons, and a lookup by name has to allow for none.
        if (icon == nullptr) continue;
        icon->Show();
        AttachChild(icon);
        m_shields.Insert(name, icon);
    }
    // This glue fills the second callback slot, the press, while the dialog's button glues fill
    // the first, the click. The window thus rises as soon as the button goes down.
    if (CTooltipButton* background = GetBackground()) background->AddObserver(&m_backgroundGlue);
}

CZAMDialogGui::~CZAMDialogGui() {
    // The shield icons went with the window's kill; the GUI frees them.
    m_shieldNames.clear();
    m_shields.Clear();
}

// Walks the names, not the map, so that the icons are visited in the order of the type's shield
// names. With the names LeftShield and RightShield and no icon made for the first, only the right
// one is visited.
template <class Visit>
void CZAMDialogGui::ForEachShield(Visit visit) const {
    for (const std::string& name : m_shieldNames) {
        if (CIcon* icon = m_shields.Find(name)) visit(*icon);
    }
}

void CZAMDialogGui::Show() {
    CFixedWindow::Show();
    ForEachShield([](CIcon& icon) { icon.Show(); });
}

void CZAMDialogGui::Hide() {
    CFixedWindow::Hide();
    ForEachShield([](CIcon& icon) { icon.Hide(); });
}

// The window goes first and the shields after it; raised the other way round, the window would end
// up in front of its own shields.
void CZAMDialogGui::BringToFront() {
    RaiseWindow();
    ForEachShield([](CIcon& icon) { icon.BringToFront(); });
}

// The shields are reached through m_shields, so this has to run while the icons still exist. The
// destructor does not delete them, which makes this call the one that releases window and shields
// together.
void CZAMDialogGui::Kill() {
    ForEachShield([](CIcon& icon) { icon.Delete(); });
    DeleteAll();
}

void CZAMDialogGui::SendToBack() {
    // Beneath every other 2D object of the screen: the container becomes the root's first child, the
    // others following in their order.
    C2dObject& root = m_gui.GetGraphics().GetRoot2d();
    // The siblings are collected before anything moves, because detaching a child changes the very
    // chain that GetNext follows.
    std::vector<CGraphicalObject*> others;
    for (CGraphicalObject* child = root.GetFirstChild(); child != nullptr; child = child->GetNext())
        if (child != GetContainer()) others.push_back(child);
    GetContainer()->Detach();
    m_gui.GetGraphics().AttachToRoot(GetContainer());
    // Each sibling is taken off and attached again behind the container, which keeps their
    // relative order. With the root holding A, W, B and W the container: W is reattached to give
    // A, B, W, then A moves to give B, W, A, then B to give W, A, B.
    for (CGraphicalObject* child : others) {
        child->Detach();
        m_gui.GetGraphics().AttachToRoot(child);
    }
    // The GUI keeps an order of its own beside the root's child order, so the window's children
    // are moved there as well.
    for (CGuiObject* child : GetDrawList()) m_gui.MoveToBack(child);
}

void CZAMDialogGui::SetTitle(const std::string& text) {
    if (CTextBox* box = GetTextBox("Title")) box->SetText(text);
}

void CZAMDialogGui::SetDescription(const std::string& text) {
    if (CTextBox* box = GetTextBox("Description")) box->SetText(text);
}

// Does nothing when the button is missing or is not a text button, since the cast gives null in
// both cases.
void CZAMDialogGui::SetAgreeText(const std::string& text) {
    if (auto* button = dynamic_cast<CTextButton*>(GetButton("AgreeButton"))) button->SetText(text, nullptr);
}

void CZAMDialogGui::SetDeclineText(const std::string& text) {
    if (auto* button = dynamic_cast<CTextButton*>(GetButton("DeclineButton"))) button->SetText(text, nullptr);
}

// A name without an icon, or an icon whose object is not a 2D object, leaves the call without
// effect; callers need not know which shields the type defines.
void CZAMDialogGui::SetShield(const char* name, const CCountryTag& country) {
    CIcon* icon = m_shields.Find(name);
    if (auto* picture = icon != nullptr ? dynamic_cast<C2dObject*>(icon->GetObject()) : nullptr)
        picture->SetCountryIndex(country.GetIndex());
}

void CZAMDialogGui::SetLeftShield(const CCountryTag& country) { SetShield("LeftShield", country); }

void CZAMDialogGui::SetRightShield(const CCountryTag& country) { SetShield("RightShield", country); }

// ---- The dialog

CZAMDialog::CZAMDialog(CZAMIdler& idler, const std::string& typeName)
    : m_idler(idler),
      m_typeName(typeName),
      m_agreeGlue(this, &CZAMDialog::Accept, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_declineGlue(this, &CZAMDialog::Decline, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr) {
    C3dScene* scene = idler.Get3dScene();
    if (CZAMGui* gui = idler.GetGui()) {
        m_window = gui->CreateDialogWindow(typeName, scene);
        // GetWindow answers none while this weak pointer is empty, so it must be set before the
        // FindButton calls below, which go through GetWindow.
        m_guiLifetime = gui->GetLifetime();
    }
    // The GUI has logged a type it does not know.
    if (m_window == nullptr) return;
    m_window->Show();
    // The glue was given a pointer to a virtual member, so a click runs the Accept of the derived
    // dialog where it overrides the base's.
    if (TButton* agree = FindButton("AgreeButton")) agree->AddObserver(&m_agreeGlue);
    if (TButton* decline = FindButton("DeclineButton")) decline->AddObserver(&m_declineGlue);
}

CZAMDialog::~CZAMDialog() {
    // A GUI that went first took the window with it.
    CZAMDialogGui* window = GetWindow();
    if (window == nullptr) return;
    // The glues are members of this dialog and end with it, while the buttons live on until the
    // GUI removes them. A glue left registered would be called after its destruction.
    if (TButton* agree = FindButton("AgreeButton")) agree->RemoveObserver(&m_agreeGlue);
    if (TButton* decline = FindButton("DeclineButton")) decline->RemoveObserver(&m_declineGlue);
    window->Kill();
}

TButton* CZAMDialog::FindButton(const char* name) const {
    CZAMDialogGui* window = GetWindow();
    return window != nullptr ? dynamic_cast<TButton*>(window->GetButton(name)) : nullptr;
}

// OnUpdate runs even when the dialog is already closed, so an override must cope with one more
// call after Close. The flag is read afterwards, so a Close made inside OnUpdate finishes the
// dialog in the same frame.
bool CZAMDialog::Update() {
    const bool goOn = OnUpdate();
    return goOn && !m_closed;
}

void CZAMDialog::SetPosition(int32_t x, int32_t y) {
    if (CZAMDialogGui* window = GetWindow()) window->SetPosition(PackPoint(x, y));
}

void CZAMDialog::BringToFront() {
    if (CZAMDialogGui* window = GetWindow()) window->BringToFront();
}

void CZAMDialog::SendToBack() {
    if (CZAMDialogGui* window = GetWindow()) window->SendToBack();
}

// Without a window the answer is the zero point, which can't be told from a window standing at 0,
// 0. Otherwise the packed value is split back into the two coordinates that SetPosition packed.
SPoint CZAMDialog::GetPosition() const {
    const CZAMDialogGui* window = GetWindow();
    if (window == nullptr) return SPoint{};
    const uint32_t position = window->GetPosition();
    return SPoint{PackedX(position), PackedY(position)};
}

void CZAMDialog::Show() {
    if (CZAMDialogGui* window = GetWindow()) window->Show();
}

void CZAMDialog::Hide() {
    if (CZAMDialogGui* window = GetWindow()) window->Hide();
}

void CZAMDialog::SetTitle(const std::string& text) {
    if (CZAMDialogGui* window = GetWindow()) window->SetTitle(text);
}

void CZAMDialog::SetDescription(const std::string& text) {
    if (CZAMDialogGui* window = GetWindow()) window->SetDescription(text);
}

void CZAMDialog::SetLeftShield(const CCountryTag& country) {
    if (CZAMDialogGui* window = GetWindow()) window->SetLeftShield(country);
}

void CZAMDialog::SetRightShield(const CCountryTag& country) {
    if (CZAMDialogGui* window = GetWindow()) window->SetRightShield(country);
}

// Looked up anew on each call, so the answer turns to none once the GUI is gone; a pointer kept
// from an earlier call does not.
TButton* CZAMDialog::GetAgreeButton() const { return FindButton("AgreeButton"); }

// The texts can be set without testing for a window, as the setters do nothing without one. From
// AddUpdateable on, the idler owns the dialog and deletes it after an Update that answers false,
// or when the idler exits.
void ShowInfoDialog(CZAMIdler& idler, const std::string& title, const std::string& description) {
    auto* dialog = new CZAMDialog(idler, "DefaultInfoDialog");
    dialog->SetTitle(title);
    dialog->SetDescription(description);
    idler.AddUpdateable(dialog);
}
