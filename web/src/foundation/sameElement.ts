// Equality of what a component is handed, for memoised components whose parent builds part of
// their input as elements anew in every render.
import { isValidElement, type ReactNode } from 'react';

/** The same keys with the same values (compared by identity). */
export function sameProps(a: object, b: object): boolean {
  if (a === b) return true;
  const aKeys = Object.keys(a);
  if (aKeys.length !== Object.keys(b).length) return false;
  const bRecord = b as Record<string, unknown>;
  const aRecord = a as Record<string, unknown>;
  return aKeys.every((key) => Object.prototype.hasOwnProperty.call(b, key) && Object.is(aRecord[key], bRecord[key]));
}

/**
 * Whether two nodes draw the same: the very node, or elements of one type and key whose props
 * are the same values (an element's children count among its props).
 */
export function sameElement(a: ReactNode, b: ReactNode): boolean {
  if (Object.is(a, b)) return true;
  if (!isValidElement(a) || !isValidElement(b)) return false;
  return a.type === b.type && a.key === b.key && sameProps(a.props as object, b.props as object);
}
