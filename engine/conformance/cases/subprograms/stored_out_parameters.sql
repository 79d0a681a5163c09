CREATE OR REPLACE PROCEDURE split_name(full_name IN VARCHAR2, first_part OUT VARCHAR2, rest OUT VARCHAR2) IS
  pos PLS_INTEGER;
BEGIN
  pos := INSTR(full_name, ' ');
  first_part := SUBSTR(full_name, 1, pos - 1);
  rest := SUBSTR(full_name, pos + 1);
END;
/
CREATE OR REPLACE PROCEDURE bump(counter IN OUT NUMBER, step IN NUMBER := 1) AS
BEGIN
  counter := counter + step;
END;
/
DECLARE
  f VARCHAR2(20);
  r VARCHAR2(20);
  n NUMBER := 10;
BEGIN
  split_name('Ada Lovelace King', f, r);
  DBMS_OUTPUT.PUT_LINE(f || '|' || r);
  bump(n);
  bump(n, 5);
  bump(step => 100, counter => n);
  DBMS_OUTPUT.PUT_LINE(n);
END;
/
