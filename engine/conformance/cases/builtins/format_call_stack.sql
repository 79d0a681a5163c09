-- Handles are opaque, so only the header and the frame descriptions are checked.
CREATE OR REPLACE PROCEDURE show_stack IS
  s VARCHAR2(2000) := DBMS_UTILITY.FORMAT_CALL_STACK;
BEGIN
  DBMS_OUTPUT.PUT_LINE(SUBSTR(s, 1, INSTR(s, CHR(10)) - 1));
  IF INSTR(s, '  procedure SCOTT.SHOW_STACK' || CHR(10)) > INSTR(s, 'name' || CHR(10))
     AND INSTR(s, '  anonymous block' || CHR(10)) > INSTR(s, 'procedure SCOTT.SHOW_STACK')
  THEN
    DBMS_OUTPUT.PUT_LINE('frames listed innermost first');
  END IF;
  IF SUBSTR(s, -1) = CHR(10) THEN
    DBMS_OUTPUT.PUT_LINE('ends with a line feed');
  END IF;
END;
/
BEGIN
  show_stack;
END;
/
