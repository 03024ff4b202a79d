// The entry edit dialog's keyboard focus. The dialog runs it from its own effect while it is open
// (a step of the application's start-up order that does nothing while it is closed).
import { openModalLayer } from '../foundation/modalFocus';

/** The dialog takes and keeps the focus, and Escape stays inside it; returns the removal. */
export function trapEditDialogFocus(card: HTMLElement): () => void {
  return openModalLayer(card, { swallowEscape: true });
}
