// Keyboard focus around the inline editors that take a control's place (funding a goal, editing a
// card): a field that opens for typing takes the focus, and when the editor closes with the focus
// inside it, the focus goes back to the control that opened it rather than to nothing.
import { useLayoutEffect, useRef } from 'react';

/** A ref callback that focuses its element once, when it appears. */
export function focusOnMount(element: HTMLElement | null): void {
  element?.focus();
}

/** Whether the focus is on nothing: where it is left when the control holding it is removed. */
export function focusLost(): boolean {
  const active = document.activeElement;
  return !active || active === document.body;
}

/**
 * The ref for the control that opens an inline editor. When `open` turns false and the editor
 * took the focus with it, that control (drawn again in the same change) takes the focus.
 */
export function useFocusReturn<T extends HTMLElement>(open: boolean) {
  const ref = useRef<T>(null);
  const wasOpen = useRef(open);
  // Read in the commit that closed the editor, before anything else can move the focus.
  useLayoutEffect(() => {
    if (wasOpen.current && !open && focusLost()) ref.current?.focus();
    wasOpen.current = open;
  }, [open]);
  return ref;
}
