#pragma once
// A gesture recognizer attached to a view (UIView::AddGestureRecognizer). None recognizes a
// gesture on this host: each fails as soon as a contact it watches changes. Until then, one that
// delays touches began (as a new recognizer does) holds back the began phase of the contacts in
// its view and the views under it; the held phase reaches the view when the recognizer fails,
// just before the change. Main thread.
class UIGestureRecognizer
{
  public:
    bool DelaysTouchesBegan() const { return m_DelaysTouchesBegan; }
    void SetDelaysTouchesBegan(bool delays) { m_DelaysTouchesBegan = delays; }

  private:
    bool m_DelaysTouchesBegan = true;
};
