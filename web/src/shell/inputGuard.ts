// Keeps the web view's own shortcuts and context menu out of the application.
// Only the produced key value is looked at, so Polish letters typed with AltGr
// (reported as Ctrl+Alt) keep working.

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

const FUNCTION_KEY = /^f\d{1,2}$/;
const COMMAND_SHIFT_KEYS = new Set(['i', 'j', 'k', 'c', 'm']);
const COMMAND_KEYS = new Set(['u', 's', 'p', 'f', 'h', 'j', 'o', 'n', 't', 'w', 'q', 'r', '+', '-', '0']);

export function isBlockedKey(event: KeyLike): boolean {
  const key = String(event.key ?? '').toLowerCase();
  if (event.altKey && key === 'f4') return false; // closing the window stays possible
  if (FUNCTION_KEY.test(key)) return true;
  const command = event.ctrlKey || event.metaKey;
  if (!command) return false;
  if (event.shiftKey && COMMAND_SHIFT_KEYS.has(key)) return true;
  return COMMAND_KEYS.has(key);
}

function filterKey(event: KeyboardEvent): void {
  if (!isBlockedKey(event)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
}

function suppressContextMenu(event: Event): void {
  event.preventDefault();
}

/** Installs the guard's capture listeners; the returned function removes exactly them. */
export function installInputGuard(win: Window = window): () => void {
  const doc = win.document;
  win.addEventListener('contextmenu', suppressContextMenu, true);
  win.addEventListener('keydown', filterKey, true);
  win.addEventListener('keyup', filterKey, true);
  doc.addEventListener('keydown', filterKey, true);
  doc.addEventListener('keyup', filterKey, true);
  return () => {
    win.removeEventListener('contextmenu', suppressContextMenu, true);
    win.removeEventListener('keydown', filterKey, true);
    win.removeEventListener('keyup', filterKey, true);
    doc.removeEventListener('keydown', filterKey, true);
    doc.removeEventListener('keyup', filterKey, true);
  };
}
