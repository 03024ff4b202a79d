// The entry edit dialog's keyboard focus trap. The dialog runs it from its own effect while it
// is open (a step of the application's start-up order that does nothing while it is closed).

const FOCUSABLE = 'button, input, select, textarea, [tabindex]';

function focusableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => {
    if (el.closest('[aria-hidden="true"]')) return false;
    if ((el as HTMLButtonElement).disabled) return false;
    const tabIndex = el.getAttribute('tabindex');
    if (tabIndex === '-1') return false;
    // Controls inside a closed section cannot take the focus.
    const details = el.closest('details');
    if (details && !details.open && el.tagName !== 'SUMMARY' && !el.closest('summary')) return false;
    return true;
  });
}

/** Escape stays inside the dialog and Tab cycles through its controls; returns the removal. */
export function trapEditDialogFocus(card: HTMLElement): () => void {
  (focusableIn(card)[0] ?? card).focus();
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    if (event.key !== 'Tab') return;
    const items = focusableIn(card);
    if (items.length === 0) {
      event.preventDefault();
      card.focus();
      return;
    }
    const active = document.activeElement;
    const inside = active instanceof Node && card.contains(active);
    const first = items[0];
    const last = items[items.length - 1];
    if (event.shiftKey && (!inside || active === first)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (!inside || active === last)) {
      event.preventDefault();
      first.focus();
    }
  };
  window.addEventListener('keydown', onKey, true);
  return () => window.removeEventListener('keydown', onKey, true);
}
