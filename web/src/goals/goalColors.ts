// The colours a user saved for goals. Unlike saved tag colours, any non-empty value is kept and
// its letter case stays as written.
import { displayText } from '../foundation/plainValues';
import { isRecord } from '../foundation/storedList';
import type { SavedColor } from '../foundation/records';
import { SAVED_COLOR_DEFAULT_NAME } from '../tags/tagModel';

/** The saved colours of a stored or announced list: unnamed ones get the default name, empty values go. */
export function normalizeGoalColors(list: unknown): SavedColor[] {
  if (!Array.isArray(list)) return [];
  const result: SavedColor[] = [];
  for (const item of list) {
    if (!isRecord(item)) continue;
    const name = displayText(item.name, SAVED_COLOR_DEFAULT_NAME) || SAVED_COLOR_DEFAULT_NAME;
    const value = displayText(item.value).trim();
    if (value === '') continue;
    result.push({ name, value });
  }
  return result;
}

/**
 * The system picker's value as "#rrggbb": hexadecimal digits only, three digits doubled, more than
 * six cut to six; anything else (an empty text included) is black.
 */
export function normalizeHexColor(text: string): string {
  if (text === '') return '#000000';
  const digits = text.trim().replace(/^#?/, '').replace(/[^0-9a-fA-F]/g, '');
  if (digits.length === 3) return `#${[...digits].map((d) => d + d).join('')}`.toLowerCase();
  if (digits.length >= 6) return `#${digits.slice(0, 6)}`.toLowerCase();
  return '#000000';
}
