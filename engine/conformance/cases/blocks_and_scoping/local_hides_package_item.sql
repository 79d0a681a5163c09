CREATE OR REPLACE PACKAGE scope_pkg IS
  v VARCHAR2(20) := 'package v';
END;
/
DECLARE
  v VARCHAR2(20) := 'local v';
BEGIN
  DBMS_OUTPUT.PUT_LINE(v);
  DBMS_OUTPUT.PUT_LINE(scope_pkg.v);
  DBMS_OUTPUT.PUT_LINE(scott.scope_pkg.v);
END;
/
