// Other menu: the help, inquiry and terms pages, each in the web view over its window.

#include "Scene/HbdSceneOther.h"

#include "Platform/WebViewEx.h"
#include "System/HbdCommnUtility.h"
#include "System/Network/HbdNetCom.h"

#include "engine/MenuItem.h"

namespace velorin {

namespace {

// One page of the web view. The window field is the tag of its window, and the path is appended to
// the server address, so it starts with a slash. Another page needs a row in the table below, with
// a sequence of its own because the first match wins.
struct WebPage {
    int sequence;
    const char* talk;
    int window;
    const char* title;
    const char* path;
};

const WebPage kWebPages[] = {
    {SceneOther::SeqHelp, "comment_etc_navi_help", SceneOther::kHelpWindow, "title_help", "/public/help/"},
    {SceneOther::SeqInquiry, "comment_etc_navi_inquiry", SceneOther::kInquiryWindow, "title_inquiry",
     "/public/contact/"},
    {SceneOther::SeqTerms, "comment_etc_navi_terms", SceneOther::kTermsWindow, "title_terms", "/public/terms/"},
};

const WebPage* webPageOf(int sequence)
{
    for (const WebPage& page : kWebPages)
        if (page.sequence == sequence)
            return &page;
    return nullptr;
}

} // namespace

// ---- Help, inquiry, terms ----

void SceneOther::seqWebPage()
{
    // Shared by the pages in the table; any other sequence returns at once. Step 0 uses up one
    // pass, and the next opens the window, once only thanks to m_SeqFrame.
    const WebPage* page = webPageOf(m_Sequence);
    if (page == nullptr)
        return;
    if (m_SeqStep == 0) {
        m_SeqStep = 1;
        return;
    }
    if (m_SeqStep != 1 || m_SeqFrame != 0)
        return;
    ++m_SeqFrame;
    const int tag = page->window;
    const std::string address = NetCom::getInstance()->getServerUrl() + page->path;
    // Kept by value for the callback, which runs after this method has returned and compares it
    // with the sequence then current.
    const int sequence = m_Sequence;
    engine::Node* window = openSubWindow(tag, page->title, page->talk, [this, tag, address, sequence] {
        // Closed again, or left by a footer tab, while it slid in: no page for a window that is going.
        if (m_Sequence == sequence && m_SeqStep == 1)
            initWebView(getChildByTag(tag), address);
    });
    // Only the help window goes on to get its own back button pictures.
    if (window == nullptr || tag != kHelpWindow)
        return;
    CmUtil::touchEnableThisOnly(window);
    // The menu and the item inside it carry the same tag, hence the two lookups.
    if (engine::Node* menu = window->getChildByTag(kBackButton))
        setItemPictures(dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kBackButton)), "etc_button_gonemu_off.png",
                        "etc_button_gonemu_on.png", nullptr);
}

// Allows one web view at a time: while m_WebView is set, a further call does nothing. The delegate
// is set before loadURL so that it hears of the first load as well.
void SceneOther::initWebView(engine::Node* window, const std::string& address)
{
    if (window == nullptr || m_WebView != nullptr)
        return;
    m_WebView = engine::WebView::create();
    m_WebView->setDelegate(this);
    const engine::Size size = window->getContentSize();
    pif::WebViewEx::setRectEx(m_WebView, 30, 280, size.width - 40, size.height - 100);
    m_WebView->setVisible(true);
    m_WebView->loadURL(address);
}

} // namespace velorin
