import { useCallback, useRef, useState, type RefObject } from 'react';

/** Whether the about dialog is open, held by the application; every mount starts closed. */
export interface AboutDialogState {
  open: boolean;
  show: () => void;
  close: () => void;
  cardRef: RefObject<HTMLDivElement | null>;
}

export function useAboutDialog(): AboutDialogState {
  const [open, setOpen] = useState(false);
  const cardRef = useRef<HTMLDivElement | null>(null);
  const show = useCallback(() => setOpen(true), []);
  const close = useCallback(() => setOpen(false), []);
  return { open, show, close, cardRef };
}
