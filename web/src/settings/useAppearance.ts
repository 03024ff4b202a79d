// The appearance settings the application holds while it is mounted. Read once at mount; the
// effects that apply and store them are steps of the start-up order, not declared here.
import { useState, type Dispatch, type SetStateAction } from 'react';
import { readAppearanceSettings, type ButtonStyle, type Theme } from './appearance';

export interface AppearanceState {
  theme: Theme;
  setTheme: Dispatch<SetStateAction<Theme>>;
  buttonStyle: ButtonStyle;
  setButtonStyle: Dispatch<SetStateAction<ButtonStyle>>;
  confirmDelete: boolean;
  setConfirmDelete: Dispatch<SetStateAction<boolean>>;
  navHoverLabels: boolean;
  setNavHoverLabels: Dispatch<SetStateAction<boolean>>;
}

export function useAppearance(): AppearanceState {
  const [initial] = useState(readAppearanceSettings);
  const [theme, setTheme] = useState(initial.theme);
  const [buttonStyle, setButtonStyle] = useState(initial.buttonStyle);
  const [confirmDelete, setConfirmDelete] = useState(initial.confirmDelete);
  const [navHoverLabels, setNavHoverLabels] = useState(initial.navHoverLabels);
  return {
    theme,
    setTheme,
    buttonStyle,
    setButtonStyle,
    confirmDelete,
    setConfirmDelete,
    navHoverLabels,
    setNavHoverLabels,
  };
}
