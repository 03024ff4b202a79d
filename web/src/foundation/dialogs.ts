// The application's modal dialog functions. The dialog host installs them on
// the window; callers use the safe wrappers below, which do nothing (and yield
// no value) while no host is mounted. The browser's own dialogs are never used.
import { CONFIRM_DELETE_KEY } from './storageKeys';

export type AppAlert = (text?: unknown) => Promise<void>;
export type AppConfirm = (text?: unknown) => Promise<boolean>;
export type AppConfirmDelete = (text?: unknown) => Promise<boolean>;
/** A prompt that may also be closed (Escape, a click beside it, its close button). */
export interface ClosablePrompt {
  closable: true;
}
export interface AppPrompt {
  /** One button that answers true and leaves the dialog open; nothing else closes it. */
  (text?: unknown, buttonLabel?: string): Promise<true>;
  /** The same, but closing it answers false; the button still leaves it open. */
  (text: unknown, buttonLabel: string, options: ClosablePrompt): Promise<boolean>;
}

declare global {
  interface Window {
    appAlert?: AppAlert;
    appConfirm?: AppConfirm;
    appConfirmDelete?: AppConfirmDelete;
    appPrompt?: AppPrompt;
  }
}

/** The shown form of a dialog argument: missing → empty text, anything else its text form. */
export function dialogText(value: unknown): string {
  return value === undefined || value === null ? '' : String(value);
}

function win(): Window | undefined {
  return typeof window === 'undefined' ? undefined : window;
}

export function appAlertIfPresent(text: unknown): Promise<void> | undefined {
  return win()?.appAlert?.(text);
}

export function appConfirmIfPresent(text: unknown): Promise<boolean> | undefined {
  return win()?.appConfirm?.(text);
}

export function appConfirmDeleteIfPresent(text: unknown): Promise<boolean> | undefined {
  return win()?.appConfirmDelete?.(text);
}

export function appPromptIfPresent(text: unknown, buttonLabel?: string): Promise<true> | undefined {
  return win()?.appPrompt?.(text, buttonLabel);
}

/** The closable prompt: true on its button, false when it is closed without it. */
export function appClosablePromptIfPresent(text: unknown, buttonLabel: string): Promise<boolean> | undefined {
  return win()?.appPrompt?.(text, buttonLabel, { closable: true });
}

function readConfirmDeleteSetting(): string | null {
  try {
    return window.localStorage.getItem(CONFIRM_DELETE_KEY);
  } catch {
    return null;
  }
}

/**
 * Builds appConfirmDelete: when deletions need no confirmation ("false") it
 * answers true at once; otherwise it asks through the current appConfirm, or
 * answers true when none is installed.
 */
export function makeAppConfirmDelete(
  currentConfirm: () => AppConfirm | undefined = () => win()?.appConfirm,
  readSetting: () => string | null = readConfirmDeleteSetting,
): AppConfirmDelete {
  return (text?: unknown) => {
    let setting: string | null = null;
    try {
      setting = readSetting();
    } catch {
      setting = null;
    }
    if (setting === 'false') return Promise.resolve(true);
    const confirm = currentConfirm();
    return confirm ? confirm(text) : Promise.resolve(true);
  };
}
