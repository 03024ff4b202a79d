// Appearance preferences: how they are read from storage, written back and put on
// the document element, where the style sheet picks them up.
import { BUTTON_STYLE_KEY, CONFIRM_DELETE_KEY, NAV_HOVER_LABELS_KEY, THEME_KEY } from '../foundation/storageKeys';

export type Theme = 'classic' | 'purple';
export type ButtonStyle = 'outline' | 'filled';

export interface AppearanceSettings {
  theme: Theme;
  buttonStyle: ButtonStyle;
  navHoverLabels: boolean;
  confirmDelete: boolean;
}

function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // A refused write leaves the preference in force until the next reload.
  }
}

export function themeFromStored(text: string | null): Theme {
  return text === 'purple' ? 'purple' : 'classic';
}

export function buttonStyleFromStored(text: string | null): ButtonStyle {
  return text === 'filled' ? 'filled' : 'outline';
}

/** Only the exact text "false" turns a switch off. */
export function switchFromStored(text: string | null): boolean {
  return text !== 'false';
}

export function readAppearanceSettings(): AppearanceSettings {
  return {
    theme: themeFromStored(readStored(THEME_KEY)),
    buttonStyle: buttonStyleFromStored(readStored(BUTTON_STYLE_KEY)),
    navHoverLabels: switchFromStored(readStored(NAV_HOVER_LABELS_KEY)),
    confirmDelete: switchFromStored(readStored(CONFIRM_DELETE_KEY)),
  };
}

export function applyTheme(theme: Theme, doc: Document = document): void {
  doc.documentElement.setAttribute('data-theme', theme);
  writeStored(THEME_KEY, theme);
}

export function applyButtonStyle(buttonStyle: ButtonStyle, doc: Document = document): void {
  doc.documentElement.setAttribute('data-button-style', buttonStyle);
  writeStored(BUTTON_STYLE_KEY, buttonStyle);
}

export function storeConfirmDelete(on: boolean): void {
  writeStored(CONFIRM_DELETE_KEY, on ? 'true' : 'false');
}

export function storeNavHoverLabels(on: boolean): void {
  writeStored(NAV_HOVER_LABELS_KEY, on ? 'true' : 'false');
}
