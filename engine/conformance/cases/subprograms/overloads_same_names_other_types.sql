-- Overloads whose parameters share their names but not their types are distinct subprograms,
-- in a block and in a package.
DECLARE
  v VARCHAR2(10);
  n NUMBER;
  PROCEDURE show(val IN BINARY_INTEGER) IS BEGIN DBMS_OUTPUT.PUT_LINE('integer ' || val); END;
  PROCEDURE show(val IN VARCHAR2) IS BEGIN DBMS_OUTPUT.PUT_LINE('text ' || val); END;
  PROCEDURE fill(val OUT NUMBER) IS BEGIN val := 42; END;
  PROCEDURE fill(val OUT VARCHAR2) IS BEGIN val := 'forty-two'; END;
BEGIN
  show('abc');
  show(7);
  fill(v);
  fill(n);
  DBMS_OUTPUT.PUT_LINE(v || ' ' || n);
END;
/
CREATE OR REPLACE PACKAGE ov_pkg IS
  FUNCTION kind(val IN DATE) RETURN VARCHAR2;
  FUNCTION kind(val IN NUMBER) RETURN VARCHAR2;
  FUNCTION kind(val IN VARCHAR2) RETURN VARCHAR2;
END;
/
CREATE OR REPLACE PACKAGE BODY ov_pkg IS
  FUNCTION kind(val IN NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'number'; END;
  FUNCTION kind(val IN VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN 'varchar2'; END;
  FUNCTION kind(val IN DATE) RETURN VARCHAR2 IS BEGIN RETURN 'date'; END;
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE(ov_pkg.kind(1) || ' ' || ov_pkg.kind('x') || ' ' || ov_pkg.kind(SYSDATE));
END;
/
